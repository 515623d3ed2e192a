#pragma once

// Splits one command line into gnuplot-style tokens. Strings keep their
// text without the quotes: in '...' a doubled quote stands for one quote,
// in "..." a backslash escapes the next character.

#include <optional>
#include <string>
#include <vector>

namespace plotplug {

struct Token {
    enum Kind { Word, Number, String, Punct } kind;
    std::string text; // word, string contents or the punctuation character
    double number = 0.0; // for Number
};

class Tokens {
public:
    // False when the line cannot be split (an unterminated string).
    bool split(const std::string& line);

    bool atEnd() const { return pos_ >= tokens_.size(); }
    const Token* peek() const { return atEnd() ? nullptr : &tokens_[pos_]; }
    void skip() { ++pos_; }

    // Each take* consumes the token only when it matches.
    bool takeWord(const char* word);
    // A word that is one of the forms given, e.g. {"linestyle", "ls"}.
    bool takeWordOf(std::initializer_list<const char*> forms);
    bool takePunct(char c);
    std::optional<double> takeNumber(); // also a signed number: "-" then number
    std::optional<std::string> takeString();
    std::optional<std::string> takeAnyWord();

    // How many tokens are the inline-data file name '-' (a title of "-"
    // is not one).
    int countInlineSources() const;

private:
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

} // namespace plotplug
