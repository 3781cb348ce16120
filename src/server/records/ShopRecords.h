#pragma once
// Shop records: the product and exchange lists ("060001", "060002"), one shop product ("060003")
// and the currency exchange ("060004").
#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

// One entry of the shop's product list (array of nine).
struct ShopProductRecord {
  int32_t first_number = 0;  // not read by the app
  AssetGroup asset_group = AssetGroup{0};
  std::optional<std::string> first_text;
  std::optional<std::string> second_text;
  std::optional<std::string> product_id;
  std::optional<std::string> third_text;
  int32_t first_amount = 0;
  int32_t second_amount = 0;
  bool flag = false;
  bool operator==(const ShopProductRecord&) const = default;
};
SCENARA_WIRE_RECORD(ShopProductRecord, Array, Field("first_number", &ShopProductRecord::first_number),
                    Field("asset_group", &ShopProductRecord::asset_group),
                    Field("first_text", &ShopProductRecord::first_text),
                    Field("second_text", &ShopProductRecord::second_text),
                    Field("product_id", &ShopProductRecord::product_id),
                    Field("third_text", &ShopProductRecord::third_text),
                    Field("first_amount", &ShopProductRecord::first_amount),
                    Field("second_amount", &ShopProductRecord::second_amount), Field("flag", &ShopProductRecord::flag))

// One currency exchange offered in the shop.
struct ExchangeOfferRecord {
  int32_t asset_id = 0;
  AssetGroup asset_group_id = AssetGroup{0};  // received
  int32_t asset_num = 0;
  AssetGroup ex_asset_group_id = AssetGroup{0};  // paid with
  int32_t ex_asset_num = 0;
  std::optional<std::string> title;
  std::optional<std::string> desc;
  bool operator==(const ExchangeOfferRecord&) const = default;
};
SCENARA_WIRE_RECORD(ExchangeOfferRecord, Map, Field("asset_id", &ExchangeOfferRecord::asset_id),
                    Field("asset_group_id", &ExchangeOfferRecord::asset_group_id),
                    Field("asset_num", &ExchangeOfferRecord::asset_num),
                    Field("ex_asset_group_id", &ExchangeOfferRecord::ex_asset_group_id),
                    Field("ex_asset_num", &ExchangeOfferRecord::ex_asset_num),
                    Field("title", &ExchangeOfferRecord::title), Field("desc", &ExchangeOfferRecord::desc))

SCENARA_WIRE_EMPTY_CALL(ProductListCall, "060001")
SCENARA_WIRE_EMPTY_CALL(ExchangeListCall, "060002")

struct ShopProductsRequest {
  std::optional<ProductListCall> productListCall{std::in_place};
  std::optional<ExchangeListCall> exchangeListCall{std::in_place};
  bool operator==(const ShopProductsRequest&) const = default;
};
SCENARA_WIRE_RECORD(ShopProductsRequest, Batch, Field("productListCall", &ShopProductsRequest::productListCall),
                    Field("exchangeListCall", &ShopProductsRequest::exchangeListCall))

struct ShopProductsResponse {
  WireList<ShopProductRecord> products;
  WireList<ExchangeOfferRecord> exchanges;
  bool operator==(const ShopProductsResponse&) const = default;
};
SCENARA_WIRE_RECORD(ShopProductsResponse, Map, Field("060001", &ShopProductsResponse::products),
                    Field("060002", &ShopProductsResponse::exchanges))

struct ShopProductCall {
  static constexpr const char* kCallCode = "060003";
  std::optional<std::string> shop_product_id;
  bool operator==(const ShopProductCall&) const = default;
};
SCENARA_WIRE_RECORD(ShopProductCall, Map, CallId, Field("shop_product_id", &ShopProductCall::shop_product_id))

struct ShopProductRequest {
  std::optional<ShopProductCall> shopProductCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  void SetShopProductId(int32_t id) {
    if (shopProductCall) shopProductCall->shop_product_id = DecimalText(id);
  }
  bool operator==(const ShopProductRequest&) const = default;
};
SCENARA_WIRE_RECORD(ShopProductRequest, Batch, Field("shopProductCall", &ShopProductRequest::shopProductCall),
                    Field("userStatusCall", &ShopProductRequest::userStatusCall))

struct ShopProductResponse {
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const ShopProductResponse&) const = default;
};
SCENARA_WIRE_RECORD(ShopProductResponse, Map, Field("050001", &ShopProductResponse::userStatus))

struct ExchangeCall {
  static constexpr const char* kCallCode = "060004";
  std::optional<std::string> asset_id;
  std::optional<std::string> asset_num;
  std::optional<std::string> exchange_asset_group_id;
  std::optional<std::string> exchange_asset_num;
  bool operator==(const ExchangeCall&) const = default;
};
SCENARA_WIRE_RECORD(ExchangeCall, Map, CallId, Field("asset_id", &ExchangeCall::asset_id),
                    Field("asset_num", &ExchangeCall::asset_num),
                    Field("exchange_asset_group_id", &ExchangeCall::exchange_asset_group_id),
                    Field("exchange_asset_num", &ExchangeCall::exchange_asset_num))

struct ExchangeRequest {
  std::optional<ExchangeCall> exchangeCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  void SetAssetId(int32_t id) {
    if (exchangeCall) exchangeCall->asset_id = DecimalText(id);
  }
  void SetAssetNum(int32_t amount) {
    if (exchangeCall) exchangeCall->asset_num = DecimalText(amount);
  }
  void SetExchangeAssetGroup(AssetGroup group) {
    if (exchangeCall) exchangeCall->exchange_asset_group_id = DecimalText(static_cast<int32_t>(group));
  }
  void SetExchangeAssetNum(int32_t amount) {
    if (exchangeCall) exchangeCall->exchange_asset_num = DecimalText(amount);
  }
  bool operator==(const ExchangeRequest&) const = default;
};
SCENARA_WIRE_RECORD(ExchangeRequest, Batch, Field("exchangeCall", &ExchangeRequest::exchangeCall),
                    Field("userStatusCall", &ExchangeRequest::userStatusCall))

struct ExchangeResponse {
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const ExchangeResponse&) const = default;
};
SCENARA_WIRE_RECORD(ExchangeResponse, Map, Field("050001", &ExchangeResponse::userStatus))

}  // namespace Scenara::Player::DramaApp
