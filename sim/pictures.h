#pragma once
// Pictures drawn in code and written as 24-bit Windows bitmaps.
#include <cstdint>
#include <string>

namespace sim {

// The payment QR code shown in the recharge window: a QR-like pattern with its
// three finder squares, fixed for a given seed.
std::string paymentPicture(uint32_t seed = 7);

// Screenshot `number` (1-based) of a task: a phone screen with the vote
// confirmed, varied by task and number.
std::string screenshotPicture(int64_t taskId, int number);

}  // namespace sim
