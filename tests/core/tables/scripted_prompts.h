// Message boxes for the table tests: records every text shown and answers confirmations from a
// script (Yes when the script has run out).
#pragma once

#include "core/services.h"

#include <deque>
#include <string>
#include <vector>

namespace kw::tables::test {

class ScriptedPrompts : public Prompts {
public:
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::deque<Answer> answers;

    void error(const std::string& text) override { errors.push_back(text); }
    Answer confirm(const std::string& text) override { return answer(text); }
    Answer confirm3(const std::string& text) override { return answer(text); }
    std::optional<std::string> openFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

private:
    Answer answer(const std::string& text) {
        questions.push_back(text);
        if (answers.empty())
            return Answer::Yes;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace kw::tables::test
