#pragma once
// The status of a failed game-server request, as the reply's "X-Status" header or the transport
// reports it. The set of values is closed.
#include <cstdint>
#include <optional>

namespace Scenara::Player::DramaApp {

enum class ApiStatus : int32_t {
  Ok = 1,
  ServerError = 2,
  UpdateRequired = 3,
  Unauthorized = 4,
  Maintenance = 100,
  NetworkError = 126,
  InvalidResponse = 127,
};

inline const char* ApiStatusName(ApiStatus status) {
  switch (status) {
    case ApiStatus::Ok: return "Ok";
    case ApiStatus::ServerError: return "ServerError";
    case ApiStatus::UpdateRequired: return "UpdateRequired";
    case ApiStatus::Unauthorized: return "Unauthorized";
    case ApiStatus::Maintenance: return "Maintenance";
    case ApiStatus::NetworkError: return "NetworkError";
    case ApiStatus::InvalidResponse: return "InvalidResponse";
  }
  return "InvalidResponse";
}

// The status with that value; none for a value outside the table.
inline std::optional<ApiStatus> ApiStatusFromValue(int64_t value) {
  switch (value) {
    case 1: case 2: case 3: case 4: case 100: case 126: case 127: return static_cast<ApiStatus>(value);
    default: return std::nullopt;
  }
}

}  // namespace Scenara::Player::DramaApp
