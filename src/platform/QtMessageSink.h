// The program's message sink: real modal message boxes, and an orderly stop.
#pragma once

#include "platform/Messages.h"

namespace yve {

class TQtMessageSink final : public TMessageSink {
public:
    void ShowBox(const std::string& caption, const std::string& text) override;
    [[noreturn]] void Stop(int exitCode) override;
};

}  // namespace yve
