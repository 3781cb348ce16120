// Encode and decode time of the login batch and its reply through the app's record formatters,
// next to msgpack-cxx packing and unpacking the same documents into its generic object tree.
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include "server/records/ApiCodec.h"
#include "server/records/ServerRecords.h"
#include "support/FixtureFiles.h"

namespace {

using namespace Scenara::Player::DramaApp;

// The fixed field values give the record and msgpack-cxx login benchmarks the same document to
// work on.
LoginRequest MakeLoginRequest() {
  LoginRequest r;
  r.SetAccountId("0f3c2a7e9b8d4c6a8e1f2b3c4d5e6f70");
  r.SetPackageName("com.example.story");
  r.SetConstantsVersion("42");
  r.SetAppType(2);
  r.AttachAnalytics(R"([{"id":"a1b2c3d4","type":"metrics","data":{"fps":30}}])");
  return r;
}

// The static is filled by the first call that succeeds, so later benchmarks share one copy.
// Callers fetch it before their timed loop, which keeps the file read out of the measurement. An
// empty result throws, since otherwise the benchmarks would time a zero-length input.
const std::vector<uint8_t>& LoginReplyBytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b = Scenara::Testing::ReadFixture("wire/login_reply.msgpack");
    if (b.empty()) throw std::runtime_error("tests/fixtures/wire/login_reply.msgpack is missing");
    return b;
  }();
  return bytes;
}

// Call this after the timed loop, when the iteration count is final: 1,000 iterations over 200
// bytes report 200,000 bytes processed.
void SetBytes(benchmark::State& state, size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_Records_EncodeLoginRequest(benchmark::State& state) {
  const LoginRequest request = MakeLoginRequest();
  size_t size = 0;
  for (auto _ : state) {
    // The vector is created and destroyed within each pass, so its allocation and release count
    // towards the encode time.
    auto bytes = ApiCodec::Encode(request);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  SetBytes(state, size);
}

void BM_Records_DecodeLoginRequest(benchmark::State& state) {
  const auto bytes = ApiCodec::Encode(MakeLoginRequest());
  for (auto _ : state) {
    auto r = ApiCodec::Decode<LoginRequest>(bytes);
    benchmark::DoNotOptimize(r);
  }
  SetBytes(state, bytes.size());
}

void BM_Records_DecodeLoginReply(benchmark::State& state) {
  const auto& bytes = LoginReplyBytes();
  for (auto _ : state) {
    auto r = ApiCodec::Decode<LoginResponse>(bytes);
    benchmark::DoNotOptimize(r);
  }
  SetBytes(state, bytes.size());
}

void BM_Records_EncodeLoginReply(benchmark::State& state) {
  // Decoded once, outside the timing. The throughput then uses the length of the re-encoded bytes,
  // which need not equal the fixture's.
  const auto reply = ApiCodec::Decode<LoginResponse>(LoginReplyBytes());
  size_t size = 0;
  for (auto _ : state) {
    auto bytes = ApiCodec::Encode(reply);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  SetBytes(state, size);
}

// A login reply whose constants map holds state.range(0) entries: the cost per entry
// (ns_per_entry) should stay the same from 1,024 to 262,144 entries.
void BM_Records_DecodeLargeConstantsMap(benchmark::State& state) {
  const auto entries = static_cast<uint32_t>(state.range(0));
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  // pack_map writes only a header, so exactly that many key/value pairs must follow: one outer
  // pair, whose value is the inner map of `entries` pairs.
  packer.pack_map(1);
  packer.pack(std::string("010006"));
  packer.pack_map(entries);
  for (uint32_t i = 0; i < entries; ++i) {
    // The index makes each key distinct, so the map really has `entries` different keys.
    packer.pack("key_" + std::to_string(i));
    packer.pack(std::string("value"));
  }
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  const std::vector<uint8_t> bytes(p, p + buffer.size());
  for (auto _ : state) {
    auto r = ApiCodec::Decode<LoginResponse>(bytes);
    benchmark::DoNotOptimize(r);
  }
  SetBytes(state, bytes.size());
  // kIsRate divides the total entries by the elapsed time and kInvert flips that into seconds per
  // entry: 100 iterations of 1,024 entries in 0.01024 s give 1e-7, or 100 ns.
  state.counters["ns_per_entry"] = benchmark::Counter(static_cast<double>(state.iterations()) * entries,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// msgpack-cxx on its own: the same documents into and out of its generic object tree.
void UnpackGeneric(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    benchmark::DoNotOptimize(handle.get().type);
  }
  SetBytes(state, bytes.size());
}

void PackGeneric(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  // The handle owns the memory behind the object tree, so it must outlive the loop that packs from
  // it.
  msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (auto _ : state) {
    // A new buffer per pass starts at 256 bytes, so growing it for a larger document is part of
    // the measured time.
    msgpack::sbuffer buffer(256);
    msgpack::pack(buffer, handle.get());
    benchmark::DoNotOptimize(buffer.data());
  }
  SetBytes(state, bytes.size());
}

// The encoded temporary lives until PackGeneric returns, so the reference stays valid for the
// whole run.
void BM_MsgpackGeneric_PackLoginRequest(benchmark::State& state) { PackGeneric(state, ApiCodec::Encode(MakeLoginRequest())); }
void BM_MsgpackGeneric_UnpackLoginRequest(benchmark::State& state) { UnpackGeneric(state, ApiCodec::Encode(MakeLoginRequest())); }
void BM_MsgpackGeneric_PackLoginReply(benchmark::State& state) { PackGeneric(state, LoginReplyBytes()); }
void BM_MsgpackGeneric_UnpackLoginReply(benchmark::State& state) { UnpackGeneric(state, LoginReplyBytes()); }

}  // namespace

BENCHMARK(BM_Records_EncodeLoginRequest);
BENCHMARK(BM_MsgpackGeneric_PackLoginRequest);
BENCHMARK(BM_Records_DecodeLoginRequest);
BENCHMARK(BM_MsgpackGeneric_UnpackLoginRequest);
BENCHMARK(BM_Records_EncodeLoginReply);
BENCHMARK(BM_MsgpackGeneric_PackLoginReply);
BENCHMARK(BM_Records_DecodeLoginReply);
BENCHMARK(BM_MsgpackGeneric_UnpackLoginReply);
// RangeMultiplier has to come before Range, which uses it to generate the sizes: 1,024, 4,096,
// 16,384, 65,536 and 262,144.
BENCHMARK(BM_Records_DecodeLargeConstantsMap)->RangeMultiplier(4)->Range(1 << 10, 1 << 18);
