/*
 * Turns a head size bit into the skin reference of a default picture and keeps each finished
 * reference for later calls.
 */
#include "core/heads/api/default_head.h"

#include <array>
#include <map>
#include <utility>

#include "core/api/core.h"

namespace {

constexpr std::array<std::pair<BYTE, std::u16string_view>, 5> kHeadImages{{
    {1, u"\\Skrib\\head\\head20x20.png"},
    {2, u"\\Skrib\\head\\head40x40.png"},
    {8, u"\\Skrib\\head\\head100x100.png"},
    {16, u"\\Skrib\\head\\head100x100.png"},
    {32, u"\\Skrib\\head\\head180x180.png"},
}};
constexpr std::u16string_view kStretchableHead = u"\\Skrib\\DefaultHeadImage.gft";

}  // namespace

namespace SKCommon::API {

CMVStringW GetDefaultHeadImage(BYTE size) {
  // Made once a size; not kept before the plug-in knows its name.
  static std::map<BYTE, CMVStringW> made;
  if (auto it = made.find(size); it != made.end()) return it->second;
  std::u16string_view path = kStretchableHead;
  // The size is compared as a whole, not bit by bit: 2 finds the 40-pixel picture, but 3 (1 and 2
  // together) matches no entry and keeps the stretchable one.
  for (const auto& [bit, image] : kHeadImages) {
    if (bit == size) path = image;
  }
  std::u16string name = GetPluginName();
  CMVStringW reference(name + u"res:" + std::u16string(path));
  // A reference kept without the name would be returned for that size from then on.
  if (!name.empty()) made.emplace(size, reference);
  return reference;
}

}  // namespace SKCommon::API
