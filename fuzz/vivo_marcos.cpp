// Raw WebSocket frames, as Boost.Beast reads them under the channel's message cap: an upgrade
// request, then the input as the peer's frames, read message by message until the stream fails.
#include "perfiles/vivo.h"

#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace beast = boost::beast;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  boost::asio::io_context ioc;
  beast::test::stream local(ioc), remoto(ioc);
  local.connect(remoto);
  remoto.write_some(boost::asio::buffer(std::string_view(
      "GET / HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")));
  remoto.write_some(boost::asio::buffer(datos, n));
  remoto.close();
  beast::websocket::stream<beast::test::stream&> ws(local);
  ws.read_message_max(vivo::TOPE_MENSAJE);
  beast::error_code ec;
  ws.accept(ec);
  beast::flat_buffer b;
  while (!ec) {
    ws.read(b, ec);
    b.consume(b.size());
  }
  return 0;
}
