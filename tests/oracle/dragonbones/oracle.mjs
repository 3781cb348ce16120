// Expected poses of the DragonBones fixtures, computed with the MIT-licensed JavaScript
// DragonBones runtime (npm @cocos/dragonbones-js), with the display hooks of glue.mjs.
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
import { OracleFactory, meshVertices, m6 } from './glue.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', '..', 'fixtures', 'dragonbones');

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
      if (raw) e.vertices = Array.from(meshVertices(slot, raw, boneIndex));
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
