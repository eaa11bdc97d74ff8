#pragma once
// A fixed table from a small code (a result, a part's id) to a text the code stands
// for: a string-bundle id or a usage report. Codes it does not hold give the fallback.
//
//   constexpr CodeText<BYTE> kResultTexts[] = {{4, u"Skrib_PublishFailure_LawLess"}, ...};
//   return TextOfCode(kResultTexts, result, u"Skrib_PublishFailure_Other");

#include <cstddef>

template <class Code>
struct CodeText {
  Code code;
  const char16_t* text;
};

template <class Code, std::size_t N>
constexpr const char16_t* TextOfCode(const CodeText<Code> (&table)[N], Code code, const char16_t* fallback = nullptr) {
  for (const CodeText<Code>& entry : table) {
    if (entry.code == code) return entry.text;
  }
  return fallback;
}
