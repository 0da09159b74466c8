/*
 * Sends numbered one-byte messages through an in-memory pair of transports whose link can delay,
 * lose and repeat them, and checks what arrives at the other end. Reliable messages must come
 * through complete and in order, unreliable ones must show the faults. The message's number is its
 * content, so losses, repeats and overtaking can be read from the received list.
 */
#include "platform/net/memory_transport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::net::Bytes;
using platform::net::LinkFaults;
using platform::net::MemoryPair;
using platform::net::Transport;

// Stops at the first wait of ms that brings no message, so ms has to outlast the link's delay and
// jitter.
std::vector<int> Drain(Transport& transport, int ms) {
  std::vector<int> got;
  Bytes message;
  while (transport.Receive(ms, message) == Transport::Event::Message) got.push_back(message.at(0));
  return got;
}

TEST(MemoryTransport, ReliableMessagesArriveInOrderWhateverTheFaults) {
  LinkFaults faults;
  faults.delayMs = 2;
  faults.jitterMs = 20;
  faults.loss = 0.5;
  faults.duplicate = 0.5;
  auto [a, b] = MemoryPair(faults);
  for (int i = 0; i < 50; ++i) a->Send(Bytes{static_cast<std::uint8_t>(i)}, true);
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(Drain(*b, 100), expected);
}

TEST(MemoryTransport, UnreliableMessagesAreLostRepeatedAndReordered) {
  LinkFaults faults;
  faults.jitterMs = 30;
  faults.loss = 0.2;
  faults.duplicate = 0.2;
  auto [a, b] = MemoryPair(faults);
  // 200 numbers still fit in one byte, so each stays distinct.
  for (int i = 0; i < 200; ++i) a->Send(Bytes{static_cast<std::uint8_t>(i)}, false);
  const std::vector<int> got = Drain(*b, 100);
  const std::set<int> distinct(got.begin(), got.end());
  EXPECT_LT(distinct.size(), 200u);             // some were lost
  EXPECT_GT(got.size(), distinct.size());       // some came twice
  EXPECT_FALSE(std::is_sorted(got.begin(), got.end()));  // some overtook others
}

TEST(MemoryTransport, TheOtherSideHearsAClosedPeerGoAfterItsLastMessages) {
  auto [a, b] = MemoryPair();
  a->Send(Bytes{7}, true);
  // Closing must not discard the 7 still under way: b gets it first and Gone after it.
  a->Close(0);
  Bytes message;
  EXPECT_EQ(b->Receive(0, message), Transport::Event::Message);
  EXPECT_EQ(b->Receive(0, message), Transport::Event::Gone);
  EXPECT_EQ(a->Receive(0, message), Transport::Event::None);
}

}  // namespace
