/*
 * Scans HTML case-insensitively for script elements, skips those with a src attribute, and answers
 * views of their text sliced from the original HTML. Searching runs on a lowercased copy of the
 * same length, so its offsets slice html with its case kept. script_hash_source turns such a text
 * into a policy hash source using OpenSSL's SHA-256 and Base64.
 */
#include "app/inline_script_hashes.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace pelorin {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool has_src_attribute(std::string_view open_tag) {
  const std::string tag = lower(open_tag);
  for (std::size_t at = tag.find("src"); at != std::string::npos; at = tag.find("src", at + 1)) {
    // A match counts only as a whole attribute name: whitespace must come before it, and after
    // optional whitespace an '=', '>' or '/' must follow. So "data-src=" and "srcset" do not
    // count.
    const bool starts_name = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t after = at + 3;
    while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
    const bool ends_name = after < tag.size() && (tag[after] == '=' || tag[after] == '>' || tag[after] == '/');
    if (starts_name && ends_name) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string_view> inline_script_texts(std::string_view html) {
  const std::string folded = lower(html);
  std::vector<std::string_view> texts;
  std::size_t at = 0;
  while ((at = folded.find("<script", at)) != std::string::npos) {
    const std::size_t name_end = at + 7;
    // Skips names that merely begin with "script", such as "<scripts"; whitespace or '>' must
    // follow the name, or the text must end there.
    if (name_end < folded.size() && !std::isspace(static_cast<unsigned char>(folded[name_end])) &&
        folded[name_end] != '>') {
      at = name_end;
      continue;
    }
    const std::size_t tag_end = folded.find('>', name_end);
    if (tag_end == std::string::npos) break;
    const std::size_t close = folded.find("</script", tag_end + 1);
    if (close == std::string::npos) break;
    if (!has_src_attribute(html.substr(at, tag_end - at))) {
      texts.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    }
    // Resuming at the close tag means a "<script" inside a script's text is never taken as a new
    // element.
    at = close;
  }
  return texts;
}

std::string script_hash_source(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  // Base64 of n bytes takes 4 * ceil(n / 3) characters, plus one for the NUL that EVP_EncodeBlock
  // writes; for SHA-256's 32 bytes that is 44 + 1.
  std::string base64(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(length));
  // Drops the NUL, keeping exactly the characters written (44 for SHA-256).
  base64.resize(static_cast<std::size_t>(written));
  return "'sha256-" + base64 + "'";
}

}  // namespace pelorin
