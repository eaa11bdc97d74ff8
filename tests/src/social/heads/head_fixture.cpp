/*
 * Makes a 4 by 4 picture in memory and encodes it as PNG, giving an empty vector when either step
 * fails.
 */
#include "head_fixture.h"

#include "platform/imaging/cx_image.h"

namespace social_test {

std::vector<BYTE> PngBytes() {
  CxImage image;
  std::vector<BYTE> bytes;
  if (!image.Create(4, 4, 0x336699) || !image.Encode(&bytes, kCxFormatPng)) bytes.clear();
  return bytes;
}

}  // namespace social_test
