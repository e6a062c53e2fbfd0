#include "validation/ecma_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>

namespace pelorin {
namespace {

// ECMAScript's white space and line terminators, the meaning of `\s`. PCRE2's
// own `\s` is ASCII-only without UCP and includes U+0085 with it, so neither
// fits; the escapes are rewritten into this explicit class.
constexpr std::string_view kEcmaSpaceClassBody =
    "\\t\\n\\x0B\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
    "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

// Rewrites `\s` and `\S` into explicit classes; everything else is passed on
// unchanged. A `\S` inside a character class has no PCRE2 equivalent that a
// plain rewrite can give, so it is refused.
Result<std::string> translate_pattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      char escaped = pattern[++i];
      if (escaped == 's' && in_class) {
        out += kEcmaSpaceClassBody;
      } else if (escaped == 's' || escaped == 'S') {
        if (in_class) return failure("\\S inside a character class is not supported");
        out += escaped == 's' ? "[" : "[^";
        out += kEcmaSpaceClassBody;
        out += ']';
      } else {
        out += c;
        out += escaped;
      }
      continue;
    }
    if (c == '[' && !in_class) in_class = true;
    else if (c == ']' && in_class) in_class = false;
    out += c;
  }
  return out;
}

std::string pcre2_message(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  pcre2_get_error_message(code, buffer.data(), buffer.size());
  return reinterpret_cast<const char*>(buffer.data());
}

// The JIT keeps its backtracking state on a stack of its own, and a repeated
// group (the attachment path pattern) uses some of it per repetition: about
// 12 bytes per byte of subject at worst. The usual stack serves subjects of
// tens of thousands of parts; a longer one gets a stack sized for it. Stack
// memory is reserved up front and only committed as it is touched.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackUsual = 1024 * 1024;
constexpr std::size_t kJitStackPerSubjectByte = 32;

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};
using JitStack = std::unique_ptr<pcre2_jit_stack, JitStackFree>;

JitStack make_jit_stack(std::size_t max_size) {
  return JitStack(pcre2_jit_stack_create(kJitStackStart, max_size, nullptr));
}

// Match data, match context and JIT stack serve one thread at a time; the
// compiled code is shared.
class MatchScratch {
 public:
  MatchScratch() : stack_(make_jit_stack(kJitStackUsual)) { use_stack(stack_.get()); }

  // A null stack makes PCRE2 fall back to its small built-in one.
  void use_stack(pcre2_jit_stack* stack) { pcre2_jit_stack_assign(context_.get(), nullptr, stack); }
  void use_usual_stack() { use_stack(stack_.get()); }

  int match(const pcre2_code* code, std::string_view subject) {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data_.get(),
                       context_.get());
  }

 private:
  std::unique_ptr<pcre2_match_data, MatchDataFree> data_{pcre2_match_data_create(1, nullptr)};
  std::unique_ptr<pcre2_match_context, MatchContextFree> context_{pcre2_match_context_create(nullptr)};
  JitStack stack_;
};

bool is_utf_error(int rc) { return rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21; }

}  // namespace

EcmaRegex::EcmaRegex(std::string source, pcre2_code* code)
    : source_(std::move(source)), code_(code, pcre2_code_free) {}

Result<EcmaRegex> EcmaRegex::compile(std::string_view pattern) {
  auto translated = translate_pattern(pattern);
  if (!translated) return failure("Pattern " + std::string(pattern) + ": " + translated.error());
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated->data()), translated->size(),
                                   PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &error_code, &error_offset, nullptr);
  if (code == nullptr) return failure("Pattern " + std::string(pattern) + ": " + pcre2_message(error_code));
  // Without JIT support PCRE2 interprets the same code with the same results,
  // only slower, so a refused JIT compilation is not an error.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return EcmaRegex(std::string(pattern), code);
}

Result<bool> EcmaRegex::search(std::string_view subject) const {
  thread_local MatchScratch scratch;
  // pcre2_match (not pcre2_jit_match) so that the subject's UTF-8 is checked.
  int rc = scratch.match(code_.get(), subject);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    JitStack large = make_jit_stack(kJitStackUsual + kJitStackPerSubjectByte * subject.size());
    scratch.use_stack(large.get());
    rc = scratch.match(code_.get(), subject);
    scratch.use_usual_stack();
  }
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH || is_utf_error(rc)) return false;
  return failure(pcre2_message(rc));
}

}  // namespace pelorin
