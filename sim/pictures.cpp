/*
 * Draws two fixed pictures into an in-memory RGB canvas and returns each as a 24-bit uncompressed
 * BMP file held in a string. Canvas starts filled with one colour, fill paints clipped rectangles,
 * and bmp serialises the pixels; both public functions draw through it and end with bmp. A small
 * linear congruential generator, seeded from the arguments, makes each picture come out identical
 * for the same inputs.
 */
#include "sim/pictures.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sim {

namespace {

struct Colour {
  uint8_t r, g, b;
};

class Canvas {
 public:
  Canvas(int width, int height, Colour background)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), background) {}

  // Clips the rectangle to the canvas before the loops, so parts beyond any edge, and a zero or
  // negative width or height, paint nothing instead of indexing out of range. Example: fill(-4, 0,
  // 10, 2) paints columns 0 to 5 of rows 0 and 1.
  void fill(int x, int y, int w, int h, Colour colour) {
    for (int row = std::max(0, y); row < std::min(height_, y + h); ++row) {
      for (int column = std::max(0, x); column < std::min(width_, x + w); ++column) {
        pixels_[static_cast<size_t>(row * width_ + column)] = colour;
      }
    }
  }

  // Bottom-up rows of BGR triples, each row padded to four bytes.
  std::string bmp() const {
    // Rounds three bytes per pixel up to a multiple of four: width 5 gives 15, then (15 + 3) & ~3
    // = 16, so one pad byte. The 216- and 180-pixel-wide pictures here need no padding.
    const int rowBytes = (width_ * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height_);
    std::string out;
    auto put16 = [&out](uint16_t v) { out.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); };
    auto put32 = [&put16](uint32_t v) {
      put16(static_cast<uint16_t>(v & 0xFFFF));
      put16(static_cast<uint16_t>(v >> 16));
    };
    // The file header and the 40-byte info header follow, all little-endian through put16/put32.
    // 54 is their combined size, so the pixel data starts right after them and the file size is 54
    // plus the image bytes.
    out += "BM";
    put32(54 + imageBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(width_));
    // A positive height marks the rows as stored bottom-up, which is why the loop below starts
    // from the last row.
    put32(static_cast<uint32_t>(height_));
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = height_ - 1; row >= 0; --row) {
      for (int column = 0; column < width_; ++column) {
        const Colour c = pixels_[static_cast<size_t>(row * width_ + column)];
        out += static_cast<char>(c.b);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.r);
      }
      out.append(static_cast<size_t>(rowBytes - width_ * 3), '\0');
    }
    return out;
  }

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};

// Advances the caller's state by one linear congruential step and returns its upper 16 bits, so
// results lie in 0..65535.
uint32_t nextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 16;
}

}  // namespace

std::string paymentPicture(uint32_t seed) {
  constexpr int kModules = 25;
  constexpr int kScale = 8;
  constexpr int kMargin = 8;
  // A 25 by 25 grid of 8-pixel modules inside an 8-pixel white margin: 25 * 8 + 2 * 8 = 216 pixels
  // a side.
  constexpr int kSide = kModules * kScale + 2 * kMargin;
  Canvas canvas(kSide, kSide, kWhite);
  auto module = [&](int mx, int my, Colour c) { canvas.fill(kMargin + mx * kScale, kMargin + my * kScale, kScale, kScale, c); };
  // The three corners keep their finder squares and a quiet separator.
  auto inFinder = [](int mx, int my) {
    return (mx < 8 && my < 8) || (mx >= kModules - 8 && my < 8) || (mx < 8 && my >= kModules - 8);
  };
  uint32_t state = seed;
  for (int my = 0; my < kModules; ++my) {
    for (int mx = 0; mx < kModules; ++mx) {
      // Modules are visited in row order and the generator advances only outside the corners, so
      // the same seed always sets the same modules black (on an even draw).
      if (!inFinder(mx, my) && nextRandom(state) % 2 == 0) module(mx, my, kBlack);
    }
  }
  // Finders go on after the random pass at module offsets (0,0), (18,0) and (0,18): a black
  // 7-module ring, a white ring inside it, and a black 3-by-3 core.
  for (auto [fx, fy] : {std::pair{0, 0}, std::pair{kModules - 7, 0}, std::pair{0, kModules - 7}}) {
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
        const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
        module(fx + x, fy + y, ring || core ? kBlack : kWhite);
      }
    }
  }
  return canvas.bmp();
}

std::string screenshotPicture(int64_t taskId, int number) {
  constexpr int kWidth = 180;
  constexpr int kHeight = 320;
  Canvas canvas(kWidth, kHeight, Colour{237, 237, 237});
  canvas.fill(0, 0, kWidth, 36, Colour{26, 173, 25});  // the title bar
  // Mixes task and number, truncated to 32 bits, so each screenshot differs yet redraws
  // identically. The first draw picks the highlighted row, from 0 to 4.
  uint32_t state = static_cast<uint32_t>(taskId * 131 + number);
  const int chosen = static_cast<int>(nextRandom(state) % 5);
  for (int row = 0; row < 5; ++row) {
    // Cards sit 44 pixels apart from y = 56, so the last one spans 232 to 266, above the button at
    // 284. Each bar is 20 to 119 pixels long.
    const int top = 56 + row * 44;
    canvas.fill(12, top, kWidth - 24, 34, kWhite);
    const int bar = 20 + static_cast<int>(nextRandom(state) % 100);
    canvas.fill(20, top + 22, bar, 6, row == chosen ? Colour{26, 173, 25} : Colour{190, 190, 190});
    canvas.fill(20, top + 8, 60, 8, Colour{80, 80, 80});
    if (row == chosen) {
      // A tick beside the contestant voted for.
      for (int i = 0; i < 6; ++i) canvas.fill(kWidth - 44 + i, top + 14 + i, 3, 3, Colour{26, 173, 25});
      for (int i = 0; i < 12; ++i) canvas.fill(kWidth - 38 + i, top + 20 - i, 3, 3, Colour{26, 173, 25});
    }
  }
  canvas.fill(40, 284, kWidth - 80, 24, Colour{26, 173, 25});  // the "voted" button
  return canvas.bmp();
}

}  // namespace sim
