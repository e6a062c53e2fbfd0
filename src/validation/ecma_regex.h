#pragma once
// A regular expression with the meaning JSON Schema gives to `pattern`
// (ECMAScript): `$` matches only at the very end of the text, and `\s`/`\S`
// mean exactly ECMAScript white space. Compiled once with PCRE2 (JIT where
// available) and shared read-only by any number of threads.
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

struct pcre2_real_code_8;

namespace pelorin {

class EcmaRegex {
 public:
  // The compiled pattern, or PCRE2's message when it refuses the pattern.
  static Result<EcmaRegex> compile(std::string_view pattern);

  // True when the pattern matches anywhere in `subject` (a search, not an
  // anchored match). A subject that is not valid UTF-8 never matches. An
  // error only when PCRE2 gives up on the match (a resource limit).
  Result<bool> search(std::string_view subject) const;

  // The pattern as written, before translation.
  const std::string& source() const { return source_; }

 private:
  EcmaRegex(std::string source, pcre2_real_code_8* code);

  std::string source_;
  std::shared_ptr<pcre2_real_code_8> code_;
};

}  // namespace pelorin
