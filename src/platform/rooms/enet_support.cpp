/*
 * Wraps ENet's start, sending and host limits for the room code.
 */
#include "platform/rooms/detail/enet_support.hpp"

#include "platform/rooms/room_messages.hpp"

namespace gridline {

bool EnsureEnet() {
  struct Library {
    bool ok = enet_initialize() == 0;
    ~Library() {
      if (ok) enet_deinitialize();
    }
  };
  // Initialised on the first call; later calls return that same outcome, so a failed start is not
  // retried.
  static const Library library;
  return library.ok;
}

bool SendBytes(ENetPeer* peer, std::uint8_t channel, const std::vector<std::uint8_t>& bytes) {
  const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (!packet) return false;
  // ENet owns the packet once it is queued; after a refusal it is still ours to free.
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void LimitHost(ENetHost* host, std::size_t maxPacketBytes, std::size_t maxWaitingBytes) {
  host->maximumPacketSize = maxPacketBytes;
  host->maximumWaitingData = maxWaitingBytes;
}

}  // namespace gridline
