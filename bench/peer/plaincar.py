#!/usr/bin/env python3
"""A fixture car with glTF's default material for the picture comparison: a copy of a glTF car with every
material taken away (each primitive then gets glTF's default: white, metallic 1, roughness 1), its descriptor
without the entries that name materials, packed with bundle-tool into a bundle folder the runner can load
(the built-in common bundle and the sky beside it).

    plaincar.py --build build/release --name PlainSedan --out OUT      (default source: the demo sedan)

Then: compare.sh --car PlainSedan --bundles OUT/bundles --gltf OUT/src/PlainSedan.gltf --hdr OUT/src/sky_plainsedan.hdr
"""
import argparse
import json
import shutil
import subprocess
from pathlib import Path

from peer import ROOT


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    p.add_argument("--car", default="DemoSedan", help="demo car to start from")
    p.add_argument("--name", default="PlainSedan")
    p.add_argument("--version", default="2025-1-1-1", help="bundle version (the built-in common bundle's)")
    p.add_argument("--out", type=Path, required=True)
    args = p.parse_args()

    src, bundles = args.out / "src", args.out / "bundles"
    gen = args.out / "gen"
    for d in (src, bundles, gen):
        d.mkdir(parents=True, exist_ok=True)
    subprocess.run([str(args.build / "apps" / "demo-cars" / "demo-car-gen"), str(gen)], check=True, capture_output=True)
    doc = json.loads((gen / f"{args.car}.gltf").read_text())
    for key in ("materials", "textures", "images", "samplers"):
        doc.pop(key, None)
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            prim.pop("material", None)
    for key in ("extensionsUsed", "extensionsRequired"):
        if key in doc:
            doc[key] = [e for e in doc[key] if not e.startswith("KHR_materials")]
    (src / f"{args.name}.gltf").write_text(json.dumps(doc))
    desc = json.loads((gen / f"{args.car}.json").read_text())
    desc["name"] = args.name
    for key in ("materials", "paint", "interior", "lights", "lightFlashes"):
        desc.pop(key, None)
    (src / f"{args.name}.json").write_text(json.dumps(desc, indent=1))
    sky = src / f"sky_{args.name.lower()}.hdr"
    shutil.copy(gen / f"sky_{args.car.lower()}.hdr", sky)

    tool = str(args.build / "apps" / "bundle-tool" / "bundle-tool")
    shutil.copy(args.build / "bundles" / "common.ab", bundles / "common.ab")
    subprocess.run([tool, "pack-car", str(src / f"{args.name}.gltf"), str(src / f"{args.name}.json"), "--version", args.version,
                    "-o", str(bundles / f"{args.name.lower()}.ab")], check=True)
    subprocess.run([tool, "pack-lighting", "--name", f"HDR_{args.name}", "--version", args.version, "--hdr", str(sky),
                    "-o", str(bundles / f"hdr_{args.name.lower()}.ab")], check=True)


if __name__ == "__main__":
    main()
