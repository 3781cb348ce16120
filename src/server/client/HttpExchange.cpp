#include "server/client/HttpExchange.h"

namespace Scenara::Player::DramaApp {

void RequestHeaders::Set(std::string name, std::string value) {
  for (auto& h : items_) {
    if (h.name == name) {
      h.value = std::move(value);
      return;
    }
  }
  items_.push_back({std::move(name), std::move(value)});
}

const std::string* RequestHeaders::Find(std::string_view name) const {
  for (const auto& h : items_) {
    if (h.name == name) return &h.value;
  }
  return nullptr;
}

std::vector<std::string> RequestHeaders::Names() const {
  std::vector<std::string> names;
  names.reserve(items_.size());
  for (const auto& h : items_) names.push_back(h.name);
  return names;
}

CurlHttpExchange::CurlHttpExchange(std::shared_ptr<Runtime::HttpClient> client)
    : client_(client ? std::move(client) : std::make_shared<Runtime::HttpClient>()) {}

void CurlHttpExchange::Send(HttpExchangeRequest request, std::function<void(HttpExchangeResult)> done) {
  Runtime::HttpRequest r;
  r.method = std::move(request.method);
  r.url = std::move(request.url);
  r.body = std::move(request.body);
  r.headers = std::move(request.headers);
  r.followRedirects = request.followRedirects;
  r.timeoutSeconds = request.timeoutSeconds;
  r.freshConnection = request.freshConnection;
  client_->Send(std::move(r), [done = std::move(done)](const Runtime::HttpResponse& response) {
    HttpExchangeResult out;
    out.status = response.status;
    out.headers = response.headers;
    out.ok = response.result == Runtime::HttpResult::Success;
    out.requestSent = out.ok || response.result == Runtime::HttpResult::ProtocolError || response.requestSent;
    if (out.ok) {
      out.body = response.body;
    } else {
      out.error = response.error.empty() ? Runtime::HttpResultName(response.result) : response.error;
    }
    done(std::move(out));
  });
}

}  // namespace Scenara::Player::DramaApp
