#pragma once
#include <cstdio>
#include <string>

#include "skin/core/ParserLogDialog.h"

namespace vxt::tools {

// The skin parser log for programs that run without asking anyone: every entry is
// printed and the answer is that of a user who tries the skin whenever that is offered.
class PrintedParserLog : public skin::ParserLogDialog {
 public:
  explicit PrintedParserLog(std::FILE* out) : out_(out) {}

  skin::ParserLogResult Run(const skin::ParserLogModel& model, const std::string& title,
                            const std::string& icon) override;

  bool shown() const { return shown_; }
  bool errors() const { return errors_; }

 private:
  std::FILE* out_;
  bool shown_ = false;
  bool errors_ = false;
};

}  // namespace vxt::tools
