// ICMP echo answered from a script, for the ping tests of the core and of the screens: each
// request takes the next scripted answer; with none left, no reply ever comes.
#pragma once

#include "core/services.h"

#include <deque>
#include <string>
#include <vector>

namespace kw::test {

class FakePinger : public Pinger {
public:
    // Reply: the reply comes at the look after `afterPolls` empty ones. NoReply: none comes.
    // Error: send() refuses the request with `message`.
    struct Scripted {
        EchoResult::Kind kind = EchoResult::Kind::Reply;
        int afterPolls = 0;
        std::string message;
    };
    struct Sent {
        std::string address, payload;
    };

    std::deque<Scripted> script;
    std::vector<Sent> sent;
    int polls = 0;

    EchoResult send(const std::string& ipv4, const std::string& payload) override {
        sent.push_back({ipv4, payload});
        m_current = Scripted{EchoResult::Kind::NoReply, 0, {}};
        if (!script.empty()) {
            m_current = script.front();
            script.pop_front();
        }
        m_looks = 0;
        if (m_current.kind == EchoResult::Kind::Error)
            return EchoResult::error(m_current.message);
        return EchoResult::noReply();
    }
    EchoResult poll(int) override {
        ++polls;
        if (m_current.kind == EchoResult::Kind::Reply && m_looks++ >= m_current.afterPolls)
            return EchoResult::reply(1);
        return EchoResult::noReply();
    }

private:
    Scripted m_current{EchoResult::Kind::NoReply, 0, {}};
    int m_looks = 0;
};

} // namespace kw::test
