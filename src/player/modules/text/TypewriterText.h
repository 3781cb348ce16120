#pragma once
// Reveals a rich-text line character by character while keeping its markup well formed.
// GetTextUpTo(N) shows the first N visible characters with their tags and appends the rest,
// without tags, inside a fully transparent colour span so the full line's layout is already
// taken. GetVisibleText() strips every tag. All counts are UTF-16 code units.
// One instance per text; it reuses one builder, so an instance belongs to one thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Player::Scene2DNodes {

class TypewriterToken {
 public:
  TypewriterToken(int start, std::u16string text) : Start(start), Text(std::move(text)) {}
  virtual ~TypewriterToken() = default;
  // Visible position of the token; -1 for a closing tag without an opening partner.
  int Start;
  // The token's characters as in the source (tags with their angle brackets).
  std::u16string Text;
  virtual void AppendHidden(std::u16string& builder, int count) const;
  virtual void AppendVisible(std::u16string& builder, int count) const;
};

class TextToken : public TypewriterToken {
 public:
  TextToken(int start, std::u16string text);
  int End;
  void AppendHidden(std::u16string& builder, int count) const override;
  void AppendVisible(std::u16string& builder, int count) const override;
};

class CloseTagToken : public TypewriterToken {
 public:
  explicit CloseTagToken(std::u16string text) : TypewriterToken(-1, std::move(text)) {}
};

class OpenTagToken : public TypewriterToken {
 public:
  OpenTagToken(int start, std::u16string text);
  // Letters or digits right after "<" (before the final ">").
  int NameLength;
  bool Matches(const CloseTagToken& close) const;
};

class TypewriterText {
 public:
  explicit TypewriterText(std::optional<std::u16string> text);
  explicit TypewriterText(std::string_view utf8);

  // The reveal string for count visible characters ("" below 1, the source from VisibleCount on).
  // An absent source gives "".
  std::u16string GetTextUpTo(int count);
  std::string GetTextUpToUtf8(int count);
  // The text with every tag removed.
  std::u16string GetVisibleText();
  std::string GetVisibleTextUtf8();

  int VisibleCount() const { return visibleCount_; }
  const std::optional<std::u16string>& Source() const { return source_; }
  // Absent (empty) when the text was absent or empty or tokenizing failed.
  const std::vector<std::unique_ptr<TypewriterToken>>& Tokens() const { return tokens_; }
  bool HasTokens() const { return !tokens_.empty(); }

 private:
  void Tokenize();

  std::optional<std::u16string> source_;
  std::vector<std::unique_ptr<TypewriterToken>> tokens_;
  int visibleCount_ = 0;
  std::u16string builder_;
};

}  // namespace Scenara::Player::Scene2DNodes
