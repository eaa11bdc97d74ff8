#pragma once
// The host's guessing game of a live event: opens the game of an address. One
// object, made through the core by its class id (the interface id). UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISkribGuessComponent : IUnknown {
  static constexpr GUID kIid = "75A286C1-ED17-4C92-8FEC-2FC71948591D"_guid;

  /// Opens the game `number` at `url` (http or https only) under `title`.
  virtual HRESULT OpenGuess(BSTR title, BSTR url, DWORD number) = 0;

 protected:
  ~ISkribGuessComponent() = default;
};
