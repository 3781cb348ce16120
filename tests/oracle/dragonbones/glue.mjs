// Display hooks for the JavaScript DragonBones runtime (npm @cocos/dragonbones-js), which has no
// drawing of its own, and the mesh vertex computation an engine layer would do with its poses.
// Shared by oracle.mjs (expected poses) and bench.mjs (timing).
import * as db from '@cocos/dragonbones-js';

db.DragonBones.yDown = true;  // the data's own axes: y down, as our runtime keeps them

class NullEvents {
  hasDBEventListener() { return false; }
  dispatchDBEvent() {}
  addDBEventListener() {}
  removeDBEventListener() {}
}

class Proxy extends NullEvents {
  dbInit(armature) { this._armature = armature; }
  dbClear() {}
  dbUpdate() {}
  dispose() {}
  get armature() { return this._armature; }
  get animation() { return this._armature.animation; }
}

class OracleTextureData extends db.TextureData {
  static toString() { return '[class OracleTextureData]'; }
}
class OracleAtlasData extends db.TextureAtlasData {
  static toString() { return '[class OracleAtlasData]'; }
  createTexture() { return db.BaseObject.borrowObject(OracleTextureData); }
}

class OracleSlot extends db.Slot {
  static toString() { return '[class OracleSlot]'; }
  _onClear() { super._onClear(); }
  _initDisplay() {}
  _disposeDisplay() {}
  _onUpdateDisplay() {}
  _addDisplay() {}
  _replaceDisplay() {}
  _removeDisplay() {}
  _updateZOrder() {}
  _updateVisible() {}
  _updateBlendMode() {}
  _updateColor() {}
  _updateFrame() {}
  _updateMesh() {}
  _updateTransform() {}
  _identityTransform() {}
}

export class OracleFactory extends db.BaseFactory {
  constructor() {
    super(null);
    this._dragonBones = new db.DragonBones(new NullEvents());
  }
  _buildTextureAtlasData(textureAtlasData) {
    return textureAtlasData ?? db.BaseObject.borrowObject(OracleAtlasData);
  }
  _buildArmature(dataPackage) {
    const armature = db.BaseObject.borrowObject(db.Armature);
    armature.init(dataPackage.armature, new Proxy(), {}, this._dragonBones);
    return armature;
  }
  _buildSlot(dataPackage, slotData, armature) {
    const slot = db.BaseObject.borrowObject(OracleSlot);
    slot.init(slotData, armature, {}, {});
    return slot;
  }
}

export const m6 = (m) => [m.a, m.b, m.c, m.d, m.tx, m.ty];
const apply = (m, x, y) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
const inv = (m) => {
  const det = m[0] * m[3] - m[1] * m[2];
  const a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
  return [a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5])];
};

// Per weighted mesh, once: every (vertex, bone) entry as bone index, weight and the vertex in
// that bone's bind space, as an engine layer keeps them.
const prepared = new WeakMap();
function prepare(raw) {
  let p = prepared.get(raw);
  if (p) return p;
  const slotPose = raw.slotPose ?? [1, 0, 0, 1, 0, 0];
  const poses = {};
  for (let i = 0; i < raw.bonePose.length; i += 7) poses[raw.bonePose[i]] = inv(raw.bonePose.slice(i + 1, i + 7));
  const counts = [], entries = [];
  let at = 0;
  for (let v = 0; v < raw.vertices.length / 2; ++v) {
    const [ax, ay] = apply(slotPose, raw.vertices[v * 2], raw.vertices[v * 2 + 1]);
    const count = raw.weights[at++];
    counts.push(count);
    for (let k = 0; k < count; ++k) {
      const bone = raw.weights[at++], w = raw.weights[at++];
      const [lx, ly] = apply(poses[bone], ax, ay);
      entries.push(bone, w, lx, ly);
    }
  }
  p = { counts, entries, out: new Float64Array(raw.vertices.length) };
  prepared.set(raw, p);
  return p;
}

// World vertices (x, y pairs) of a mesh slot: weighted meshes skinned from the runtime's bone
// matrices and the file's bind poses; plain meshes through the runtime's slot matrix with its
// deform offsets.
export function meshVertices(slot, raw, boneIndex, bones = slot.armature.getBones()) {
  if (raw.weights) {
    const { counts, entries, out } = prepare(raw);
    let e = 0;
    for (let v = 0; v < counts.length; ++v) {
      let x = 0, y = 0;
      for (let k = 0; k < counts[v]; ++k, e += 4) {
        const m = bones[boneIndex[entries[e]]].globalTransformMatrix, w = entries[e + 1];
        const lx = entries[e + 2], ly = entries[e + 3];
        x += (m.a * lx + m.c * ly + m.tx) * w;
        y += (m.b * lx + m.d * ly + m.ty) * w;
      }
      out[v * 2] = x;
      out[v * 2 + 1] = y;
    }
    return out;
  }
  const deform = slot._deformVertices ? slot._deformVertices.vertices : [];
  const m = m6(slot.globalTransformMatrix);
  const out = [];
  for (let v = 0; v < raw.vertices.length / 2; ++v) {
    const x = raw.vertices[v * 2] + (deform[v * 2] ?? 0), y = raw.vertices[v * 2 + 1] + (deform[v * 2 + 1] ?? 0);
    out.push(...apply(m, x, y));
  }
  return out;
}

