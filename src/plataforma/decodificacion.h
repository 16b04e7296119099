// Which hardware video decoders the media library may try on this machine.
//
// VDPAU's own library writes a line to the terminal ("Failed to open VDPAU backend …") each
// time a decoder asks it for a back end it cannot find, past any log of ours or the media
// library's. It picks the back end by the VDPAU_DRIVER variable, else by what the X server's
// DRI2 names, else "nvidia" (an X server without DRI2: Xvfb, remote desktops, NVIDIA's own
// driver), and looks for libvdpau_<name>.so in its folder. Where that search would fail, the
// VDPAU decoder is left out and VA-API alone is tried. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// The rule over what it reads: the variable ("" when unset), whether the server has DRI2, and
// the back ends found in VDPAU's folder (the <name> of each libvdpau_<name>.so). With DRI2 the
// name is the server's, unknown here: any back end counts.
bool vdpau_con_motor(std::string_view variable, bool dri2, const std::vector<std::string>& motores);

// The media library's "avcodec-hw" list for this display: "any" where VDPAU finds its back end,
// else the VA-API decoders alone. Read once.
const std::string& decodificadores_hw();

}  // namespace plataforma
