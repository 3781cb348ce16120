// Expected poses of the DragonBones fixtures, computed with the MIT-licensed JavaScript
// DragonBones runtime (npm @cocos/dragonbones-js), which has no drawing of its own: the small
// classes below give it the display hooks it asks for and do nothing in them.
//
//   cd tests/oracle/dragonbones && npm install && node oracle.mjs ../../fixtures/dragonbones/expected_poses.json
//
// Output: per fixture, animation and time, every bone's global matrix, every slot's display
// index and draw position, and the world vertices of the mesh slots (weighted meshes skinned
// from the runtime's bone matrices and the file's bind poses; plain meshes from the runtime's
// slot matrix and deform offsets).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as db from '@cocos/dragonbones-js';

db.DragonBones.yDown = true;  // the data's own axes: y down, as our runtime keeps them
const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', '..', 'fixtures', 'dragonbones');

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

class OracleFactory extends db.BaseFactory {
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

const m6 = (m) => [m.a, m.b, m.c, m.d, m.tx, m.ty];
const apply = (m, x, y) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
const mul = (p, q) => [p[0] * q[0] + p[2] * q[1], p[1] * q[0] + p[3] * q[1], p[0] * q[2] + p[2] * q[3],
  p[1] * q[2] + p[3] * q[3], p[0] * q[4] + p[2] * q[5] + p[4], p[1] * q[4] + p[3] * q[5] + p[5]];
const inv = (m) => {
  const det = m[0] * m[3] - m[1] * m[2];
  const a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
  return [a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5])];
};

function meshVertices(slot, raw, boneIndex) {
  if (raw.weights) {
    const slotPose = raw.slotPose ?? [1, 0, 0, 1, 0, 0];
    const poses = {};
    for (let i = 0; i < raw.bonePose.length; i += 7) poses[raw.bonePose[i]] = raw.bonePose.slice(i + 1, i + 7);
    const bones = slot.armature.getBones();
    const out = [];
    let at = 0;
    for (let v = 0; v < raw.vertices.length / 2; ++v) {
      const [ax, ay] = apply(slotPose, raw.vertices[v * 2], raw.vertices[v * 2 + 1]);
      const count = raw.weights[at++];
      let x = 0, y = 0;
      for (let k = 0; k < count; ++k) {
        const bone = raw.weights[at++], w = raw.weights[at++];
        const m = mul(m6(bones[boneIndex[bone]].globalTransformMatrix), inv(poses[bone]));
        const [wx, wy] = apply(m, ax, ay);
        x += wx * w; y += wy * w;
      }
      out.push(x, y);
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

function run(fixture, cases) {
  const ske = JSON.parse(fs.readFileSync(path.join(fixtures, fixture + '_ske.json'), 'utf8'));
  const tex = JSON.parse(fs.readFileSync(path.join(fixtures, fixture + '_tex.json'), 'utf8'));
  const factory = new OracleFactory();
  factory.parseDragonBonesData(ske, fixture);
  factory.parseTextureAtlasData(tex, {}, fixture);
  const rawArmature = ske.armature[0];
  const rawMeshes = {};
  for (const s of rawArmature.skin[0].slot)
    for (const d of s.display ?? []) if (d.type === 'mesh') rawMeshes[s.name + '/' + d.name] = d;
  const boneIndex = {};
  const results = [];
  for (const c of cases) {
    const armature = factory.buildArmature(rawArmature.name, fixture);
    const bones = armature.getBones();
    rawArmature.bone.forEach((b, i) => { boneIndex[i] = bones.findIndex((x) => x.name === b.name); });
    armature.animation.gotoAndStopByTime(c.animation, c.time);
    armature.advanceTime(0);
    const entry = { animation: c.animation, time: c.time, bones: {}, slots: {} };
    for (const bone of bones) entry.bones[bone.name] = m6(bone.globalTransformMatrix);
    for (const slot of armature.getSlots()) {
      const e = { displayIndex: slot.displayIndex, zOrder: slot._zOrder };
      const display = slot.displayData ?? slot._displayData;
      const raw = display ? rawMeshes[slot.name + '/' + display.name] : undefined;
      if (raw) e.vertices = meshVertices(slot, raw, boneIndex);
      entry.slots[slot.name] = e;
    }
    results.push(entry);
    armature.dispose();
  }
  return results;
}

const times = [0, 0.1, 0.25, 1 / 3, 0.5, 0.6, 0.8, 0.99];
const cases = [...times.map((t) => ({ animation: 'wave', time: t })),
  ...[0, 0.2, 0.4].map((t) => ({ animation: 'jump', time: t }))];
if (process.argv.length < 3) {
  console.error('usage: node oracle.mjs OUTPUT.json');
  process.exit(2);
}
fs.writeFileSync(process.argv[2], JSON.stringify({ dragon: run('dragon', cases) }) + '\n');
