#pragma once
// The library shows a few messages to the user (a wrong dictionary, a file that is not a
// volume, a document that is not there). It never includes a toolkit: whoever owns the
// library gives it a sink, a message box in the GUI, stderr or a JSON list in the CLI.
// Texts are Windows-1250 bytes; the call returns when the user has confirmed the message.

#include <string>
#include <vector>

namespace lexoria {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

// Shows nothing; used where no one is there to read (benchmarks, fuzzing).
class SilentSink final : public MessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

// Keeps every message in order; the CLI's dump and the tests read them back.
class CollectingSink final : public MessageSink {
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

} // namespace lexoria
