/*
 * Looks up skeleton parts by name and turns keyed animation frames into values at a given time. A
 * skin keeps its attachments twice: a list that owns them and a per-slot map of plain pointers for
 * lookup. Curves work in two stages: AddBezier samples a segment into points while reading, once
 * times and values are in place, and Evaluate later searches those points without changing the
 * curve. The name lookups scan in order and report a miss as -1 or null.
 */
#include "runtime/skeleton/spine/SkeletonData.h"

#include <algorithm>

namespace Scenara::Runtime::Spine {

const Attachment* Skin::Find(int slot, const std::string& name) const {
  if (slot < 0 || static_cast<size_t>(slot) >= bySlot_.size()) return nullptr;
  const auto& m = bySlot_[static_cast<size_t>(slot)];
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

void Skin::Add(int slot, const std::string& name, std::shared_ptr<Attachment> attachment) {
  if (slot < 0 || !attachment) return;
  if (bySlot_.size() <= static_cast<size_t>(slot)) bySlot_.resize(static_cast<size_t>(slot) + 1);
  // The map borrows the pointer and the entry below keeps the attachment alive, so the pointer has
  // to be taken before the move. Adding the same slot and name again redirects the map, while the
  // older entry stays in the list.
  bySlot_[static_cast<size_t>(slot)][name] = attachment.get();
  entries_.push_back({slot, name, std::move(attachment)});
}

void CurveFrames::AddBezier(size_t frame, const float* control) {
  if (frame + 1 >= times.size()) return;
  if (bezierStart.size() < times.size()) bezierStart.resize(times.size(), 0);
  // Offsets count floats, not points: with two channels a segment takes 2 * 16 * 2 = 64 floats, so
  // the next one added starts 64 further on.
  bezierStart[frame] = static_cast<uint32_t>(bezier.size());
  const float t0 = times[frame], t1 = times[frame + 1];
  for (int c = 0; c < channels; ++c) {
    const float v0 = values[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    const float v1 = values[(frame + 1) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    // Control times outside the segment would make time run backwards along the curve.
    const float cx1 = std::clamp(control[4 * c + 0], std::min(t0, t1), std::max(t0, t1));
    const float cy1 = control[4 * c + 1];
    const float cx2 = std::clamp(control[4 * c + 2], std::min(t0, t1), std::max(t0, t1));
    const float cy2 = control[4 * c + 3];
    for (int k = 1; k <= kBezierSamples; ++k) {
      const float s = static_cast<float>(k) / kBezierSamples, r = 1.0f - s;
      const float w0 = r * r * r, w1 = 3 * r * r * s, w2 = 3 * r * s * s, w3 = s * s * s;
      // k starts at 1, so the segment's start point is not stored and Evaluate takes it from the
      // frame; the last sample is (t1, v1).
      bezier.push_back(w0 * t0 + w1 * cx1 + w2 * cx2 + w3 * t1);
      bezier.push_back(w0 * v0 + w1 * cy1 + w2 * cy2 + w3 * v1);
    }
  }
}

void CurveFrames::Evaluate(float time, float* out) const {
  const size_t n = times.size();
  const size_t ch = static_cast<size_t>(channels);
  if (n == 0) {
    for (size_t c = 0; c < ch; ++c) out[c] = 0;
    return;
  }
  if (time <= times[0] || n == 1) {
    for (size_t c = 0; c < ch; ++c) out[c] = values[c];
    return;
  }
  if (time >= times[n - 1]) {
    for (size_t c = 0; c < ch; ++c) out[c] = values[(n - 1) * ch + c];
    return;
  }
  // Frame i with times[i] <= time < times[i + 1].
  size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  // The early returns leave i + 1 inside the arrays. Where inner frames share a time the last of
  // them is used: times 0, 1, 1, 2 at time 1 give i = 2.
  const float t0 = times[i], t1 = times[i + 1];
  const float* v0 = &values[i * ch];
  const float* v1 = &values[(i + 1) * ch];
  switch (curves[i]) {
    case CurveType::Stepped:
      for (size_t c = 0; c < ch; ++c) out[c] = v0[c];
      return;
    case CurveType::Linear: {
      const float f = t1 > t0 ? (time - t0) / (t1 - t0) : 0.0f;
      for (size_t c = 0; c < ch; ++c) out[c] = v0[c] + (v1[c] - v0[c]) * f;
      return;
    }
    case CurveType::Bezier: {
      for (size_t c = 0; c < ch; ++c) {
        const float* samples = &bezier[bezierStart[i] + c * 2 * kBezierSamples];
        // First sample at or after `time` (the last one is the segment's end).
        int lo = 0, hi = kBezierSamples - 1;
        while (lo < hi) {
          const int mid = (lo + hi) / 2;
          if (samples[2 * mid] < time) lo = mid + 1;
          else hi = mid;
        }
        const float px = lo == 0 ? t0 : samples[2 * lo - 2];
        const float py = lo == 0 ? v0[c] : samples[2 * lo - 1];
        const float x = samples[2 * lo], y = samples[2 * lo + 1];
        // If both points share a time, the division is skipped and the later value is taken.
        const float f = x > px ? (time - px) / (x - px) : 1.0f;
        out[c] = py + (y - py) * std::clamp(f, 0.0f, 1.0f);
      }
      return;
    }
  }
}

int SkeletonData::FindBone(std::string_view name) const {
  for (const auto& b : bones)
    if (b.name == name) return b.index;
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (const auto& s : slots)
    if (s.name == name) return s.index;
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : skins)
    if (s->Name() == name) return s.get();
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  // The pointer leads into the vector, so adding animations may invalidate it.
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace Scenara::Runtime::Spine
