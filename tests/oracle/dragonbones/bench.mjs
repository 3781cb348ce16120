// Times the JavaScript DragonBones runtime on the benchmark armature of bench/dragonbones_bench.cpp
// (tests/fixtures/dragonbones/bench60_ske.json): per frame, advanceTime(1/60) and the world
// vertices of every mesh; prints nanoseconds per bone per frame.
//   cd tests/oracle/dragonbones && npm install && node bench.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { OracleFactory, meshVertices } from './glue.mjs';


const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', '..', 'fixtures', 'dragonbones');
const ske = JSON.parse(fs.readFileSync(path.join(fixtures, 'bench60_ske.json'), 'utf8'));
const tex = JSON.parse(fs.readFileSync(path.join(fixtures, 'bench60_tex.json'), 'utf8'));
const factory = new OracleFactory();
factory.parseDragonBonesData(ske, 'bench60');
factory.parseTextureAtlasData(tex, {}, 'bench60');
const raw = ske.armature[0];
const meshes = {};
for (const s of raw.skin[0].slot) meshes[s.name] = s.display[0];
const armature = factory.buildArmature('bench60', 'bench60');
const bones = armature.getBones();
const boneIndex = {};
raw.bone.forEach((b, i) => { boneIndex[i] = bones.findIndex((x) => x.name === b.name); });
const slots = armature.getSlots();
armature.animation.play('idle', 0);

function frame() {
  armature.advanceTime(1 / 60);
  let sink = 0;
  for (const slot of slots) sink += meshVertices(slot, meshes[slot.name], boneIndex, bones)[0];
  return sink;
}
for (let i = 0; i < 2000; ++i) frame();  // warm up the JIT
const frames = 20000;
const start = process.hrtime.bigint();
let sink = 0;
for (let i = 0; i < frames; ++i) sink += frame();
const ns = Number(process.hrtime.bigint() - start);
console.error(`JS DragonBones runtime: ${(ns / frames / bones.length).toFixed(1)} ns per bone per frame ` +
  `(${bones.length} bones, ${frames} frames; checksum ${sink.toFixed(3)})`);
