#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <vector>

namespace gridline {

// ENet's process-wide start, done once before the first host is made.
bool EnsureEnet();

// Sends a message on a channel: reliable on the reliable channel, unreliable and sequenced on
// the others. False when ENet refused it (the peer is going, or out of memory).
bool SendBytes(ENetPeer* peer, std::uint8_t channel, const std::vector<std::uint8_t>& bytes);

// The packet size and queue limits the room protocol uses on both ends, in place of ENet's
// 32 MB defaults.
void LimitHost(ENetHost* host, std::size_t maxPacketBytes, std::size_t maxWaitingBytes);

}  // namespace gridline
