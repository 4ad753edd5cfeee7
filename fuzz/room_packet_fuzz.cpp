// Packets from the network as the room server and its clients read them: reading never
// crashes or reads past the packet, a packet that reads encodes back to the very same bytes
// (one encoding per message, so nothing read is ever guessed), and a cleaned nick name is
// short, clean and stays the same when cleaned again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rooms/nick_name.hpp"
#include "platform/rooms/room_messages.hpp"

namespace {

using namespace gridline;

template <class M>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  WireReader r(data + 1, size - 1);
  const std::optional<M> m = wire::Decode<M>(r);
  if (!m) return;
  const std::vector<std::uint8_t> again = wire::Encode(*m);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string cleaned = CleanNickName(std::string(reinterpret_cast<const char*>(data), size));
  if (CleanNickName(cleaned) != cleaned || cleaned.size() > 4 * kMaxNickChars) std::abort();
  for (const char c : cleaned) {
    if (c == '<' || c == '>' || (static_cast<unsigned char>(c) < 0x20)) std::abort();
  }
  if (size == 0) return 0;
  switch (static_cast<MessageType>(data[0])) {
    case MessageType::Hello:
      RoundTrip<wire::Hello>(data, size);
      break;
    case MessageType::CreateRoom:
      RoundTrip<wire::CreateRoom>(data, size);
      break;
    case MessageType::SetNick:
      RoundTrip<wire::SetNick>(data, size);
      break;
    case MessageType::RaiseEvent:
      RoundTrip<wire::RaiseEvent>(data, size);
      break;
    case MessageType::Instantiate:
      RoundTrip<wire::Instantiate>(data, size);
      break;
    case MessageType::Transforms:
      RoundTrip<wire::Transforms>(data, size);
      break;
    case MessageType::Joined:
      RoundTrip<wire::Joined>(data, size);
      break;
    case MessageType::PlayerEntered:
      RoundTrip<wire::PlayerEntered>(data, size);
      break;
    case MessageType::Event:
      RoundTrip<wire::Event>(data, size);
      break;
    case MessageType::Instantiated:
      RoundTrip<wire::Instantiated>(data, size);
      break;
    case MessageType::NickChanged:
      RoundTrip<wire::NickChanged>(data, size);
      break;
    default:
      break;
  }
  return 0;
}
