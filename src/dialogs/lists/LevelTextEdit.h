#pragma once
// The one-line editor of a numbered list level's number text. The text
// mixes literal characters with placeholders (codes 0..8, the numbers of
// levels 1..9); each placeholder shows as the number it gives now, on its
// level's colour, and is one indivisible token: it can be deleted or
// passed over as a whole but not typed. At most 255 tokens.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

class TLevelTextEdit : public platform::ui::Control {
public:
    static constexpr int32_t MaxTokens = 255;

    explicit TLevelTextEdit(platform::ui::Component* owner);

    // One character per token, in text order; Widths from Rebuild.
    std::vector<char16_t> Tokens;
    std::vector<int32_t> Widths;
    int32_t Caret = 0;         // before that token; 0..token count
    int32_t FirstVisible = 0;
    int32_t Beeps = 0;         // refused keys so far

    // A placeholder's text and colour (0x00BBGGRR); set by the owner.
    std::function<void(char16_t token, std::u16string& text, uint32_t& color)> OnDisplay;
    // After every edit that changed the tokens.
    std::function<void()> OnTokensChanged;

    void SetText(const std::u16string& text);
    std::u16string Text() const { return std::u16string(Tokens.begin(), Tokens.end()); }
    // Measures the tokens, scrolls so the caret shows, repaints.
    void Rebuild(int32_t firstVisible);
    int32_t VisibleCount() const;

    // The keys (virtual key codes) and typed characters, as the user gives them.
    void KeyDown(uint16_t key, platform::ui::ShiftState shift);
    void KeyPress(char16_t ch);
    void ClickAt(int32_t x);
    // Inserts the text at the caret, one token per character, up to the
    // first control character or the limit.
    void Paste(const std::u16string& text);
    // Inserts one token at the caret (the owner's placeholders).
    bool InsertToken(char16_t token);

protected:
    bool WantsKey(uint16_t key, platform::ui::ShiftState shift) const override;
    bool WantsChars() const override { return true; }

private:
    std::u16string DisplayOf(char16_t token, uint32_t& color) const;
    void Changed();
    void Refuse();
    void Paint(platform::DeviceContext& dc);
};
