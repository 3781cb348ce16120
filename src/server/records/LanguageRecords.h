#pragma once
// Language records: the language list ("070001"), setting the user's language ("050007") and
// the localised texts of one language ("070002").
#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

struct LanguageListCall {
  static constexpr const char* kCallCode = "070001";
  std::optional<std::string> app_type_id;
  bool operator==(const LanguageListCall&) const = default;
};
SCENARA_WIRE_RECORD(LanguageListCall, Map, CallId, Field("app_type_id", &LanguageListCall::app_type_id))

// One entry of the language list. Its "id" is the language's id (data, not a call code).
struct LanguageInfoRecord {
  int32_t id = 0;
  std::optional<std::string> title;
  std::optional<std::string> version;
  std::optional<std::string> iso;
  bool operator==(const LanguageInfoRecord&) const = default;
};
SCENARA_WIRE_RECORD(LanguageInfoRecord, Map, Field("id", &LanguageInfoRecord::id),
                    Field("title", &LanguageInfoRecord::title), Field("version", &LanguageInfoRecord::version),
                    Field("iso", &LanguageInfoRecord::iso))

struct DownloadLanguageListRequest {
  std::optional<LanguageListCall> languageListCall{std::in_place};
  void SetAppType(int32_t appType) {
    if (languageListCall) languageListCall->app_type_id = DecimalText(appType);
  }
  bool operator==(const DownloadLanguageListRequest&) const = default;
};
SCENARA_WIRE_RECORD(DownloadLanguageListRequest, Batch,
                    Field("languageListCall", &DownloadLanguageListRequest::languageListCall))

struct DownloadLanguageListResponse {
  WireList<LanguageInfoRecord> languages;
  bool operator==(const DownloadLanguageListResponse&) const = default;
};
SCENARA_WIRE_RECORD(DownloadLanguageListResponse, Map, Field("070001", &DownloadLanguageListResponse::languages))

struct SetLanguageCall {
  static constexpr const char* kCallCode = "050007";
  std::optional<std::string> language_id;
  bool operator==(const SetLanguageCall&) const = default;
};
SCENARA_WIRE_RECORD(SetLanguageCall, Map, CallId, Field("language_id", &SetLanguageCall::language_id))

struct SetLanguageRequest {
  std::optional<SetLanguageCall> setLanguageCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  void SetLanguageId(int32_t id) {
    if (setLanguageCall) setLanguageCall->language_id = DecimalText(id);
  }
  bool operator==(const SetLanguageRequest&) const = default;
};
SCENARA_WIRE_RECORD(SetLanguageRequest, Batch, Field("setLanguageCall", &SetLanguageRequest::setLanguageCall),
                    Field("userStatusCall", &SetLanguageRequest::userStatusCall))

struct SetLanguageResponse {
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const SetLanguageResponse&) const = default;
};
SCENARA_WIRE_RECORD(SetLanguageResponse, Map, Field("050001", &SetLanguageResponse::userStatus))

struct I18nCall {
  static constexpr const char* kCallCode = "070002";
  std::optional<std::string> language_id;
  bool operator==(const I18nCall&) const = default;
};
SCENARA_WIRE_RECORD(I18nCall, Map, CallId, Field("language_id", &I18nCall::language_id))

struct DownloadI18NRequest {
  std::optional<I18nCall> i18nCall{std::in_place};
  void SetLanguageId(int32_t id) {
    if (i18nCall) i18nCall->language_id = DecimalText(id);
  }
  bool operator==(const DownloadI18NRequest&) const = default;
};
SCENARA_WIRE_RECORD(DownloadI18NRequest, Batch, Field("i18nCall", &DownloadI18NRequest::i18nCall))

// One localised text (array of two).
struct I18nEntryRecord {
  std::optional<std::string> key;
  std::optional<std::string> text;
  bool operator==(const I18nEntryRecord&) const = default;
};
SCENARA_WIRE_RECORD(I18nEntryRecord, Array, Field("key", &I18nEntryRecord::key), Field("text", &I18nEntryRecord::text))

struct I18nBundleRecord {
  int32_t language_id = 0;
  std::optional<std::string> version;
  WireList<I18nEntryRecord> i18n;
  bool operator==(const I18nBundleRecord&) const = default;
};
SCENARA_WIRE_RECORD(I18nBundleRecord, Map, Field("language_id", &I18nBundleRecord::language_id),
                    Field("version", &I18nBundleRecord::version), Field("i18n", &I18nBundleRecord::i18n))

struct DownloadI18NResponse {
  std::optional<I18nBundleRecord> bundle;
  bool operator==(const DownloadI18NResponse&) const = default;
};
SCENARA_WIRE_RECORD(DownloadI18NResponse, Map, Field("070002", &DownloadI18NResponse::bundle))

}  // namespace Scenara::Player::DramaApp
