/*
 * Holds the six-digit call codes as compile-time text, once as named constants for code that means
 * one particular call and once as a complete table for code that walks over all of them. Both are
 * in ascending order. The table is the wider of the two: 45 codes have a name, and the other 14
 * appear in the table alone.
 */
#pragma once
// The call codes known to the app. Codes without a record in the app are listed for completeness.
#include <array>
#include <string_view>

namespace Scenara::Player::DramaApp {

// A code with a name must also stand in kAll, since nothing derives one from the other. The
// array's size is written out: an extra entry without raising 59 fails to compile, while raising
// it without adding an entry leaves an empty view at the end.
struct ApiCallCodes {
  // Codes are text because the leading zero is part of them; as a number, 010001 would lose it.
  // All have six characters, so comparing them as text also sorts them by number.
  static constexpr std::string_view kLogin = "010001";
  static constexpr std::string_view kAppUrl = "010003";
  static constexpr std::string_view kAdBannerList = "010004";
  static constexpr std::string_view kLoginNotice = "010005";
  static constexpr std::string_view kServerConstants = "010006";
  static constexpr std::string_view kVideoBonusInfo = "010007";
  // 011001, which comes just before this one, is found only in kAll.
  static constexpr std::string_view kAnalytics = "011002";
  static constexpr std::string_view kEventReport = "011003";
  static constexpr std::string_view kErrorReport = "011004";
  static constexpr std::string_view kLogReport = "011005";
  static constexpr std::string_view kVolumeReport = "011006";
  static constexpr std::string_view kAuxA = "012001";
  static constexpr std::string_view kAuxB = "012002";
  static constexpr std::string_view kAssetAmount = "012003";
  static constexpr std::string_view kAuxList = "012004";
  static constexpr std::string_view kMinigameStart = "013001";
  static constexpr std::string_view kMinigameAdBonus = "013002";
  static constexpr std::string_view kMinigameStatus = "013003";
  static constexpr std::string_view kDramaInfo = "020001";
  static constexpr std::string_view kResourcesList = "020002";
  static constexpr std::string_view kDramaGroups = "020004";
  static constexpr std::string_view kDramaSearch = "020005";
  static constexpr std::string_view kDramaManifest = "020007";
  // Its neighbour 040001 has no constant, nor do the three codes that begin with 03.
  static constexpr std::string_view kDailyBonus = "040002";
  static constexpr std::string_view kUserStatus = "050001";
  static constexpr std::string_view kSaveProgress = "050004";
  static constexpr std::string_view kSaveList = "050005";
  static constexpr std::string_view kResetProgress = "050006";
  static constexpr std::string_view kSetLanguage = "050007";
  static constexpr std::string_view kNextChapter = "050008";
  static constexpr std::string_view kRestartChapter = "050009";
  static constexpr std::string_view kTicketRefill = "050011";
  static constexpr std::string_view kNicknameList = "050014";
  static constexpr std::string_view kSaveNickname = "050015";
  static constexpr std::string_view kEndChapter = "050017";
  static constexpr std::string_view kVideoBonus = "050018";
  static constexpr std::string_view kJumpToChapter = "050019";
  static constexpr std::string_view kProductList = "060001";
  static constexpr std::string_view kExchangeList = "060002";
  static constexpr std::string_view kShopProduct = "060003";
  static constexpr std::string_view kExchange = "060004";
  static constexpr std::string_view kLanguageList = "070001";
  static constexpr std::string_view kI18n = "070002";
  static constexpr std::string_view kLocalPurchaseList = "080001";
  static constexpr std::string_view kLocalPurchase = "080002";

  // All 59 codes, in table order.
  static constexpr std::array<std::string_view, 59> kAll = {
      "010001", "010003", "010004", "010005", "010006", "010007", "011001", "011002", "011003", "011004",
      "011005", "011006", "012001", "012002", "012003", "012004", "013001", "013002", "013003", "020001",
      "020002", "020003", "020004", "020005", "020006", "020007", "030001", "030002", "030003", "040001",
      "040002", "050001", "050002", "050003", "050004", "050005", "050006", "050007", "050008", "050009",
      "050010", "050011", "050012", "050013", "050014", "050015", "050016", "050017", "050018", "050019",
      "060001", "060002", "060003", "060004", "070001", "070002", "080001", "080002", "090001"};
};

}  // namespace Scenara::Player::DramaApp
