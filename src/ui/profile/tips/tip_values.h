#pragma once
// Three values both head tip cards keep and give back as they were given: a
// source, a size and a text. The cards themselves never act on them.

#include <string>
#include <string_view>

#include "ui/profile/api/tips_mgr.h"

template <class Base>
class TipValues : public Base {
 public:
  HRESULT GetTipSource(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = source_;
    return S_OK;
  }
  HRESULT SetTipSource(DWORD source) override {
    source_ = source;
    return S_OK;
  }
  HRESULT GetTipSize(DWORD* cx, DWORD* cy) override {
    if (!cx || !cy) return E_POINTER;
    *cx = size_.first;
    *cy = size_.second;
    return S_OK;
  }
  HRESULT SetTipSize(DWORD cx, DWORD cy) override {
    size_ = {cx, cy};
    return S_OK;
  }
  HRESULT GetTipText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = text_;
    return S_OK;
  }
  HRESULT SetTipText(std::u16string_view text) override {
    text_ = text;
    return S_OK;
  }

 private:
  DWORD source_ = 0;
  std::pair<DWORD, DWORD> size_{0, 0};
  std::u16string text_;
};
