/*
 * Builds the bridge script as the text of one arrow-function expression. bridge_script writes the
 * opening, the frame and origin guard, and the constants, then appends kBridgeBody, which closes
 * the function and calls it. The constants become JavaScript string literals through JSON
 * encoding. bridge_success and bridge_failure produce the one-letter-prefixed texts that the
 * body's send reads back out of a reply's error message.
 */
#include "shell/bridge_script.h"

#include <nlohmann/json.hpp>

#include "shell/command_handler.h"

namespace pelorin {

namespace {

// Events travel as answers to the bridge's standing "events" request, so that
// no function of the shell needs to be reachable from the page's globals.
constexpr std::string_view kBridgeBody = R"JS(
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  // The shell answers through the reply's error message; a reply that
  // settles otherwise was dropped unanswered.
  const send = (message) => post(stringify({ ...message, secret })).then(
    () => { throw unanswered; },
    (error) => {
      const text = String(error?.message ?? error);
      if (text[0] === "1") return parse(text.slice(1));
      throw text[0] === "0" ? text.slice(1) : text;
    });
  const invoke = (command, args) =>
    send({ kind: "invoke", name: String(command), args: args === undefined ? {} : args });

  const handlers = new Map();
  let pumping = false;
  const deliver = (batch) => {
    for (const { event, payload } of batch) {
      for (const entry of [...handlers.values()]) {
        if (entry.event !== event) continue;
        try {
          entry.handler(payload);
        } catch (error) {
          setTimeout(() => { throw error; });
        }
      }
    }
  };
  const pump = () => send({ kind: "events" }).then(
    (batch) => { deliver(batch); pump(); },
    () => { pumping = false; });

  const listen = (event, handler) => {
    const name = String(event);
    return invoke("listen", { event: name }).then((id) => {
      handlers.set(id, { event: name, handler });
      if (!pumping) {
        pumping = true;
        pump();
      }
      return () => (handlers.delete(id) ? invoke("unlisten", { id }) : Promise.resolve(null));
    });
  };
  const assetUrl = (path) => mediaOrigin + "/" + path;
  const destroyWindow = () => invoke("destroy", {});

  Object.defineProperty(window, "pelorinShell", {
    value: Object.freeze({ invoke, listen, assetUrl, mediaOrigin, destroyWindow }),
    enumerable: true,
  });
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view secret, std::string_view media_origin) {
  std::string script =
      "(() => {\n"
      "  \"use strict\";\n"
      "  if (window.top !== window || location.protocol !== \"app:\" || location.host !== \"localhost\") return;\n";
  // JSON string encoding quotes and escapes the value, giving a string literal that an embedded
  // quote cannot break out of.
  script += "  const secret = " + nlohmann::json(std::string(secret)).dump() + ";\n";
  script += "  const mediaOrigin = " + nlohmann::json(std::string(media_origin)).dump() + ";\n";
  // send throws this text when a posted message settles without the error that carries an answer.
  script += "  const unanswered = " + nlohmann::json(kUnansweredCommandText).dump() + ";\n";
  // kBridgeHandlerName is inserted without quoting, so it must stay a plain identifier.
  script += std::string("  const channel = window.webkit.messageHandlers.") + kBridgeHandlerName + ";";
  // The body binds postMessage and the JSON functions once at load, then ends with "})();", which
  // closes and calls the function opened above.
  script += kBridgeBody;
  return script;
}

// send parses whatever follows a leading "1" as the JSON answer.
std::string bridge_success(std::string_view json) { return "1" + std::string(json); }

// With a leading "0", send rejects with the rest as the message; a text with any other first
// letter is rejected whole.
std::string bridge_failure(std::string_view message) { return "0" + std::string(message); }

}  // namespace pelorin
