#include "core/text/api/common_text.h"

namespace {

constexpr int kCutBudget = 280;
constexpr int kMaxTopicToken = 20;
constexpr int kMaxSlashToken = 3;

enum class CutState { kPlain, kMention, kTopic, kAfterSlash, kH1, kH2, kH3, kH4, kLink };

// Letters and digits up to U+00FF, as the platform classifies them; wider
// characters never reach this test.
bool IsLetterOrDigit(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

bool IsPartOfHttp(CutState s) {
  return s == CutState::kH1 || s == CutState::kH2 || s == CutState::kH3 || s == CutState::kH4;
}

// Walks the text and remembers the last index after which a cut splits no mention,
// topic or link.
class ContentCutter {
 public:
  int Run(const CMVStringW& text) {
    int budget = kCutBudget;
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      budget -= c > 0xFF ? 2 : 1;
      if (budget < 0) break;
      index_ = static_cast<int>(i);
      Step(c);
    }
    return cut_;
  }

 private:
  void Mark() { cut_ = index_; }
  void ToPlainAndMark() {
    state_ = CutState::kPlain;
    Mark();
  }

  void Step(char16_t c) {
    if (c > 0xFF) return Wide();
    switch (c) {
      case u'/':
        if (state_ != CutState::kLink) {
          state_ = CutState::kAfterSlash;
          token_ = 0;
          Mark();
        }
        return;
      case u'@':
        state_ = CutState::kMention;
        token_ = 0;
        return Mark();
      case u'#':
        Mark();
        if (state_ == CutState::kTopic) {
          state_ = CutState::kPlain;
        } else {
          token_ = 0;
          state_ = CutState::kTopic;
        }
        return;
      case u'h':
        state_ = CutState::kH1;
        return Mark();
      case u't':
        if (state_ == CutState::kH1 || state_ == CutState::kH2) {
          state_ = state_ == CutState::kH1 ? CutState::kH2 : CutState::kH3;
          return;
        }
        break;
      case u'p':
        if (state_ == CutState::kH3) {
          state_ = CutState::kH4;
          return;
        }
        break;
      case u':':
        if (state_ == CutState::kH4) {
          state_ = CutState::kLink;
          return;
        }
        break;
      case u'.':
        if (state_ == CutState::kLink) return;
        break;
      default:
        break;
    }
    General(c);
  }

  void Wide() {
    ++token_;
    switch (state_) {
      case CutState::kTopic:
        if (token_ > kMaxTopicToken) ToPlainAndMark();
        return;
      case CutState::kAfterSlash:
        if (token_ > kMaxSlashToken) ToPlainAndMark();
        return;
      default:
        return ToPlainAndMark();
    }
  }

  void General(char16_t c) {
    bool alnum = IsLetterOrDigit(c);
    if (state_ == CutState::kMention && (alnum || c == u'-' || c == u'_')) return;
    if (!alnum) {
      if (state_ == CutState::kAfterSlash) {
        ++token_;
      } else {
        ToPlainAndMark();
      }
      return;
    }
    ++token_;
    if (state_ == CutState::kPlain) {
      Mark();
    } else if (state_ == CutState::kTopic) {
      if (token_ > kMaxTopicToken) ToPlainAndMark();
    } else if (state_ == CutState::kAfterSlash || IsPartOfHttp(state_)) {
      ToPlainAndMark();
    }
  }

  CutState state_ = CutState::kPlain;
  int token_ = 0;
  int cut_ = 0;
  int index_ = 0;
};

}  // namespace

namespace SKCommon::API {

CMVStringW ContentCut(CMVStringW text) {
  if (text.empty()) return text;
  return text.Left(ContentCutter().Run(text) + 1);
}

}  // namespace SKCommon::API
