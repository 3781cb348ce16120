/*
 * Splits a rich-text line once into text, opening tags and closing tags, then builds reveal
 * strings from that list for any count. Tokenize gives each text and opening tag the number of
 * visible units before it, and a paired closing tag takes the position of its opening tag, so the
 * two appear or stay away together. GetTextUpTo walks the list twice, first for the visible part
 * and then for the hidden rest. The getters that build a string share builder_, so they are not
 * const. If tokenizing throws, the list stays empty and GetTextUpTo returns the whole source for
 * counts from 1 on.
 */
#include "player/modules/text/TypewriterText.h"

#include <algorithm>
#include <exception>

#include "runtime/core/Utf8.h"

namespace Scenara::Player::Scene2DNodes {
namespace {

constexpr std::u16string_view kHiddenOpen = u"<color=#00000000>";
constexpr std::u16string_view kHiddenClose = u"</color>";

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Tag names are ASCII; judging other letters would depend on the process locale.
bool IsLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Ordinal comparison of a.substr(ia, n) and b.substr(ib, n), each limited to what it has.
bool SubstringsEqual(const std::u16string& a, size_t ia, const std::u16string& b, size_t ib, size_t n) {
  // Both lengths are cut to what is there and must agree first, so a name running past the end of
  // one tag does not match.
  const size_t la = ia < a.size() ? std::min(n, a.size() - ia) : 0;
  const size_t lb = ib < b.size() ? std::min(n, b.size() - ib) : 0;
  if (la != lb) return false;
  return a.compare(std::min(ia, a.size()), la, b, std::min(ib, b.size()), lb) == 0;
}

}  // namespace

void TypewriterToken::AppendHidden(std::u16string&, int) const {}

void TypewriterToken::AppendVisible(std::u16string& builder, int count) const {
  // An unpaired closing tag has Start -1 and is therefore written for each count that GetTextUpTo
  // lets through, the lowest being 1.
  if (Start < count) builder += Text;
}

TextToken::TextToken(int start, std::u16string text)
    : TypewriterToken(start, std::move(text)), End(start + static_cast<int>(Text.size())) {}

void TextToken::AppendVisible(std::u16string& builder, int count) const {
  const int k = count - Start;
  if (k < 1) return;
  if (k >= static_cast<int>(Text.size())) {
    builder += Text;
  } else {
    builder.append(Text, 0, static_cast<size_t>(k));
  }
}

void TextToken::AppendHidden(std::u16string& builder, int count) const {
  if (count >= End) return;
  // End - count units are still hidden, capped at the whole text when the token starts at or after
  // count. For "Hi" with End 2 and count 1 this appends "i".
  const size_t a = std::min(static_cast<size_t>(End - count), Text.size());
  builder.append(Text, Text.size() - a, a);
}

OpenTagToken::OpenTagToken(int start, std::u16string text) : TypewriterToken(start, std::move(text)), NameLength(0) {
  // Count only characters before the final ">".
  const size_t limit = Text.empty() ? 0 : Text.size() - 1;
  for (size_t i = 1; i < limit && IsLetterOrDigit(Text[i]); ++i) ++NameLength;
}

bool OpenTagToken::Matches(const CloseTagToken& close) const {
  // The 3 covers "</" and ">". Comparing over the longer of the two names keeps "<b>" from pairing
  // with "</body>": n is 4, and "b>" is shorter than "body".
  const int closeLength = static_cast<int>(close.Text.size()) - 3;
  const size_t n = static_cast<size_t>(std::max({NameLength, closeLength, 0}));
  return SubstringsEqual(Text, 1, close.Text, 2, n);
}

TypewriterText::TypewriterText(std::optional<std::u16string> text) : source_(std::move(text)) {
  try {
    Tokenize();
  } catch (const std::exception&) {
    tokens_.clear();
    visibleCount_ = 0;
  }
}

TypewriterText::TypewriterText(std::string_view utf8)
    : TypewriterText(std::optional<std::u16string>(Runtime::Utf8::ToUtf16(utf8))) {}

void TypewriterText::Tokenize() {
  if (!source_ || source_->empty()) return;
  const std::u16string& text = *source_;
  const size_t length = text.size();
  size_t pending = 0;
  size_t lt = std::u16string::npos;  // "-1"
  bool searchFailed = false;
  while (pending < length) {
    // Start past the last "<" examined, but never inside text already placed in a token.
    size_t from = lt == std::u16string::npos ? 0 : lt + 1;
    from = std::max(from, pending);
    const size_t open = text.find(u'<', from);
    if (open == std::u16string::npos) {
      searchFailed = true;
      break;
    }
    lt = open;
    const size_t close = text.find(u'>', lt + 1);
    if (close == std::u16string::npos) {
      searchFailed = true;
      break;
    }
    bool white = false;
    for (size_t i = lt + 1; i < close; ++i) {
      if (IsWhite(text[i])) {
        white = true;
        break;
      }
    }
    // A "<...>" with white space inside stays plain text: pending does not move, so it joins the
    // next text token, and the search goes on behind this "<".
    if (white) continue;
    if (pending < lt) {
      auto token = std::make_unique<TextToken>(visibleCount_, text.substr(pending, lt - pending));
      visibleCount_ += static_cast<int>(token->Text.size());
      tokens_.push_back(std::move(token));
    }
    std::u16string tag = text.substr(lt, close - lt + 1);
    pending = close + 1;
    if (tag.size() > 1 && tag[1] == u'/') {
      tokens_.push_back(std::make_unique<CloseTagToken>(std::move(tag)));
    } else {
      tokens_.push_back(std::make_unique<OpenTagToken>(visibleCount_, std::move(tag)));
    }
  }
  if (searchFailed && pending < length) {
    auto token = std::make_unique<TextToken>(visibleCount_, text.substr(pending));
    visibleCount_ += static_cast<int>(token->Text.size());
    tokens_.push_back(std::move(token));
  }
  // Pair closing tags from the last opening tag backwards, so nested spans pair inside out.
  for (size_t i = tokens_.size(); i-- > 0;) {
    auto* open = dynamic_cast<OpenTagToken*>(tokens_[i].get());
    if (!open) continue;
    for (size_t j = i + 1; j < tokens_.size(); ++j) {
      auto* close = dynamic_cast<CloseTagToken*>(tokens_[j].get());
      // Start < 0 marks a closing tag that is still free, so none is given to two opening tags.
      if (close && close->Start < 0 && open->Matches(*close)) {
        close->Start = open->Start;
        break;
      }
    }
  }
  builder_.reserve(length + kHiddenOpen.size() + kHiddenClose.size());
}

std::u16string TypewriterText::GetTextUpTo(int count) {
  if (count < 1) return {};
  if (count >= visibleCount_ || tokens_.empty()) return source_.value_or(std::u16string());
  try {
    builder_.clear();
    // For "<b>Hi</b> you" and count 1 this pass gives "<b>H</b>", and the hidden pass adds "i you"
    // inside the transparent span.
    for (const auto& token : tokens_) token->AppendVisible(builder_, count);
    builder_ += kHiddenOpen;
    for (const auto& token : tokens_) token->AppendHidden(builder_, count);
    builder_ += kHiddenClose;
    return builder_;
  } catch (const std::exception&) {
    return source_.value_or(std::u16string());
  }
}

std::string TypewriterText::GetTextUpToUtf8(int count) { return Runtime::Utf8::FromUtf16(GetTextUpTo(count)); }

std::u16string TypewriterText::GetVisibleText() {
  if (visibleCount_ <= 0) return {};
  try {
    builder_.clear();
    for (const auto& token : tokens_) {
      if (dynamic_cast<const TextToken*>(token.get())) token->AppendVisible(builder_, visibleCount_);
    }
    return builder_;
  } catch (const std::exception&) {
    return {};
  }
}

std::string TypewriterText::GetVisibleTextUtf8() { return Runtime::Utf8::FromUtf16(GetVisibleText()); }

}  // namespace Scenara::Player::Scene2DNodes
