/*
 * Serves the app and media schemes of a WebKit context. App requests are answered at once from the
 * asset lookup, and only when addressed to localhost without a port. Media requests go to the
 * media handler with their method, path and headers. The handler's responder may be called from
 * any thread, because the reply is posted to the main thread. Every reply passes through finish,
 * which builds the response's status, headers and body stream. Both schemes are registered as
 * secure and CORS-enabled.
 */
#include "shell/web_schemes.h"

#include <webkit2/webkit2.h>

#include "shell/main_thread.h"
#include "shell/url.h"

namespace pelorin {

namespace {

void finish(WebKitURISchemeRequest* request, unsigned status, const HeaderList& headers, GInputStream* body,
            gint64 length) {
  // finish takes over the caller's reference to body: the response keeps its own reference, and
  // the passed one is released at the end.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* sent = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(sent, name.c_str(), value.c_str());
    // The header alone is what scripts see; the setter is what WebKit uses.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response, sent);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

void finish_with_bytes(WebKitURISchemeRequest* request, unsigned status, const HeaderList& headers,
                       GBytes* bytes) {
  // The length is the byte count, so an empty body is answered with length 0.
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  finish(request, status, headers, g_memory_input_stream_new_from_bytes(bytes), length);
  // The memory stream keeps its own reference to the bytes, so this one is released.
  g_bytes_unref(bytes);
}

void finish_empty(WebKitURISchemeRequest* request, unsigned status) {
  // Every 404 of this file gets an empty body and no headers.
  finish_with_bytes(request, status, {}, g_bytes_new(nullptr, 0));
}

bool addressed_to_localhost(WebKitURISchemeRequest* request) {
  const auto url = parse_url(webkit_uri_scheme_request_get_uri(request));
  return url && url->host == "localhost" && url->port == -1;
}

void serve_app_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetLookup*>(data);
  const auto asset = addressed_to_localhost(request) ? assets(webkit_uri_scheme_request_get_path(request))
                                                     : std::nullopt;
  if (!asset) return finish_empty(request, 404);
  HeaderList headers{{"Content-Type", asset->content_type}};
  // Content-Security-Policy is sent only for assets that carry one.
  if (asset->content_security_policy) headers.emplace_back("Content-Security-Policy", *asset->content_security_policy);
  // The asset bytes live as long as the process: no copy.
  finish_with_bytes(request, 200, headers, g_bytes_new_static(asset->bytes.data(), asset->bytes.size()));
}

HeaderList request_headers(WebKitURISchemeRequest* request) {
  HeaderList headers;
  if (SoupMessageHeaders* given = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        given,
        [](const char* name, const char* value, gpointer list) {
          // Names and values are copied into std::string, so the list does not depend on the soup
          // headers afterwards.
          static_cast<HeaderList*>(list)->emplace_back(name, value);
        },
        &headers);
  }
  return headers;
}

// The body without a copy: owned bytes are handed over, a view of bytes
// that live for the whole run is used in place.
GBytes* glib_bytes(MediaBody&& body) {
  // A string_view body is taken to point at bytes that last the whole run, so GLib gets them with
  // no free function.
  if (const auto* lasting = std::get_if<std::string_view>(&body)) {
    return g_bytes_new_static(lasting->data(), lasting->size());
  }
  // An owned string moves to the heap, and GLib's free function deletes it when the last reference
  // to the bytes goes.
  auto* owned = new std::string(std::get<std::string>(std::move(body)));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer bytes) { delete static_cast<std::string*>(bytes); }, owned);
}

void serve_media_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& handler = *static_cast<const MediaHandler*>(data);
  // The extra reference keeps the request alive until the posted reply finishes it, since the
  // handler may answer later from another thread.
  g_object_ref(request);
  MediaResponder responder(
      [request](MediaResponse response) {
        // WebKit requests are finished on the main thread, so the answer is posted there from
        // whichever thread calls the responder.
        post_to_main_thread([request, response = std::move(response)]() mutable {
          finish_with_bytes(request, response.status, response.headers, glib_bytes(std::move(response.body)));
          g_object_unref(request);
        });
      },
      MediaResponse{});
  if (!handler) return;  // the responder answers 404
  // A request without a method is handed on as GET.
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  try {
    handler(MediaRequest{method ? method : "GET", webkit_uri_scheme_request_get_path(request),
                         request_headers(request)},
            responder);
  } catch (const std::exception&) {
    // A failing handler's responder answers a bare 404, as every refusal is.
  }
}

void register_secure_scheme(WebKitWebContext* context, const char* scheme, WebKitURISchemeRequestCallback serve,
                            const void* data) {
  // No destroy notify is given: the data is borrowed, so the lookup and the handler must outlive
  // the context.
  webkit_web_context_register_uri_scheme(context, scheme, serve, const_cast<void*>(data), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marking both schemes secure lets their origins count as secure contexts; enabling CORS lets
  // the page fetch across the two schemes.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const AssetLookup& assets) {
  register_secure_scheme(context, "app", serve_app_request, &assets);
}

void register_media_scheme(WebKitWebContext* context, const MediaHandler& handler) {
  register_secure_scheme(context, kMediaScheme, serve_media_request, &handler);
}

}  // namespace pelorin
