/*
 * Turns one command line into tokens and lets the parser consume them from the front. split resets
 * the cursor and scans left to right. Whitespace is skipped and '#' ends the line. Quotes give
 * String tokens, a digit or a dot before a digit starts a Number parsed with from_chars, and a
 * letter or underscore starts a Word. Any other character becomes a one-character Punct, so signs
 * are never part of a Number. The take* methods match the token under the cursor and advance only
 * on success; takeNumber also folds in a leading sign and backs out when no number follows it.
 */
#include "command_tokens.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace plotplug {

namespace {

    bool isWordStart(char c)
    {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }

    bool isWordChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    bool isNumberStart(const std::string& s, size_t i)
    {
        if (std::isdigit(static_cast<unsigned char>(s[i])))
            return true;
        // ".5" is a number, but a lone "." is punctuation.
        return s[i] == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
    }

    // Length of the number starting at i: digits, a fraction, an exponent.
    size_t numberLength(const std::string& s, size_t i)
    {
        size_t j = i;
        auto digits = [&] {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
        };
        digits();
        if (j < s.size() && s[j] == '.') {
            ++j;
            digits();
        }
        // The exponent is taken only when digits follow it. Example: "2e" splits into the number 2
        // and the word e.
        if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
            size_t k = j + 1;
            if (k < s.size() && (s[k] == '+' || s[k] == '-'))
                ++k;
            if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                j = k;
                digits();
            }
        }
        return j - i;
    }

} // namespace

bool Tokens::split(const std::string& line)
{
    tokens_.clear();
    pos_ = 0;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            // A '#' inside quotes never reaches this point, because the quoted scan consumes it as
            // text.
            break; // a comment runs to the end of the line
        } else if (c == '\'' || c == '"') {
            std::string text;
            size_t j = i + 1;
            bool closed = false;
            while (j < line.size()) {
                if (line[j] == c) {
                    // Example: 'it''s' yields the text it's.
                    if (c == '\'' && j + 1 < line.size() && line[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                // \n and \t become newline and tab, and any other escaped character stands for
                // itself, so \" gives a quote. A backslash as the last character is kept as plain
                // text, and the string then ends unclosed.
                if (c == '"' && line[j] == '\\' && j + 1 < line.size()) {
                    char e = line[j + 1];
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    j += 2;
                    continue;
                }
                text += line[j++];
            }
            // Tokens split before the unclosed string stay in tokens_.
            if (!closed)
                return false;
            tokens_.push_back({Token::String, std::move(text)});
            i = j;
        } else if (isNumberStart(line, i)) {
            size_t n = numberLength(line, i);
            Token t {Token::Number, line.substr(i, n)};
            auto r = std::from_chars(line.data() + i, line.data() + i + n, t.number);
            // Example: "1e999" overflows a double and fails the whole line.
            if (r.ec != std::errc())
                return false; // out of range
            tokens_.push_back(std::move(t));
            i += n;
        } else if (isWordStart(c)) {
            size_t j = i;
            while (j < line.size() && isWordChar(line[j]))
                ++j;
            tokens_.push_back({Token::Word, line.substr(i, j - i)});
            i = j;
        } else {
            // Example: "[-1:2]" gives '[', '-', 1, ':', 2, ']'.
            tokens_.push_back({Token::Punct, std::string(1, c)});
            ++i;
        }
    }
    return true;
}

bool Tokens::takeWord(const char* word)
{
    return takeWordOf({word});
}

bool Tokens::takeWordOf(std::initializer_list<const char*> forms)
{
    const Token* t = peek();
    if (!t || t->kind != Token::Word)
        return false;
    for (const char* form : forms) {
        if (t->text == form) {
            skip();
            return true;
        }
    }
    return false;
}

bool Tokens::takePunct(char c)
{
    const Token* t = peek();
    if (!t || t->kind != Token::Punct || t->text[0] != c)
        return false;
    skip();
    return true;
}

std::optional<double> Tokens::takeNumber()
{
    size_t start = pos_;
    double sign = 1.0;
    // The sign is a separate Punct token, so "- 3" also reads as -3.
    if (takePunct('-'))
        sign = -1.0;
    else
        takePunct('+');
    const Token* t = peek();
    if (!t || t->kind != Token::Number) {
        // Example: for "-x" the cursor returns to the '-', leaving it for the caller.
        pos_ = start;
        return std::nullopt;
    }
    skip();
    return sign * t->number;
}

std::optional<std::string> Tokens::takeString()
{
    const Token* t = peek();
    if (!t || t->kind != Token::String)
        return std::nullopt;
    skip();
    // The pointer stays valid after skip, because skip only moves the cursor.
    return t->text;
}

std::optional<std::string> Tokens::takeAnyWord()
{
    const Token* t = peek();
    if (!t || t->kind != Token::Word)
        return std::nullopt;
    skip();
    return t->text;
}

// Scans the whole line, not just from the cursor, and counts both quote styles. Example: plot '-'
// title '-' counts 1.
int Tokens::countInlineSources() const
{
    int n = 0;
    for (size_t i = 0; i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        const bool afterTitle = i > 0 && tokens_[i - 1].kind == Token::Word
            && (tokens_[i - 1].text == "title" || tokens_[i - 1].text == "t");
        if (t.kind == Token::String && t.text == "-" && !afterTitle)
            ++n;
    }
    return n;
}

} // namespace plotplug
