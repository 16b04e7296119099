/* The yardstick of bench_arranque: a bare Tk program that links Tcl and Tk alone and shows one
   label, then waits to be killed. */
#include <stdio.h>
#include <tcl.h>
#include <tk.h>

int main(int argc, char** argv) {
  Tcl_FindExecutable(argc > 0 ? argv[0] : NULL);
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK ||
      Tcl_Eval(interp, "label .l -text {Kuvo TV}; pack .l; update") != TCL_OK) {
    fprintf(stderr, "%s\n", Tcl_GetStringResult(interp));
    return 1;
  }
  Tk_MainLoop();
  return 0;
}
