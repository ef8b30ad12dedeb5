// Message boxes for the table tests: records every text shown and answers confirmations from a
// script (Yes when the script has run out) and the open-file dialog from another (cancelled when
// it has run out).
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
    std::deque<std::string> files;        // files the open-file dialog picks, in order
    std::vector<std::string> openDialogs; // "folder|filter" of each open-file dialog

    void error(const std::string& text) override { errors.push_back(text); }
    Answer confirm(const std::string& text) override { return answer(text); }
    Answer confirm3(const std::string& text) override { return answer(text); }
    std::optional<std::string> openFile(const std::string& dir,
                                        const std::string& filter) override {
        openDialogs.push_back(dir + "|" + filter);
        if (files.empty())
            return std::nullopt;
        std::string file = files.front();
        files.pop_front();
        return file;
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
