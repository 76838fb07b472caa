#!/usr/bin/env python3
"""Our picture against the reference renderers for glTF PBR, on the same car, environment, camera, key light
and size: mean CIEDE2000 and SSIM over the car's pixels, and a side-by-side sheet.

Our side: one showroom-run preview frame of the built-in bundle (packed from the same glTF at build time);
the runner prints its camera and key light. References, in Debian's Chromium (headless, ANGLE over EGL):
the Khronos glTF Sample Viewer (sampleviewer.html) and three.js (three.html). Both get the glTF with the key
light added as a KHR_lights_punctual directional light (glTF's lux: pi times our light colour, since our
white Lambert surface facing the light shows the light's colour) and the same .hdr. The car's pixels are
where the sample viewer's frame without background is opaque. Bench only: not part of the product.
"""
import argparse
import base64
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

import metrics
from peer import HERE, ROOT, run_page

def run_ours(args, out_dir):
    """One preview frame; returns its path, the camera (eye, target, fov) and the light (direction, colour)."""
    # A settings folder of its own: the application keeps its last scene in the user's data folder, and the
    # car should stand in the default scene whatever ran before.
    data = tempfile.mkdtemp(prefix="compare-data-")
    env = dict(os.environ, SHOWROOM_CONTENT_DIR=str(args.content.resolve()), XDG_DATA_HOME=data)
    if args.bundles:
        env["SHOWROOM_BUNDLE_DIR"] = str(args.bundles.resolve())
    cmd = [str(args.build / "apps" / "showroom-run"), "preview", "--car", args.car, "--size", f"{args.width}x{args.height}",
           "--frames", "1", "--out", str(out_dir)]
    if args.fx:
        cmd += ["--fx", args.fx]
    if args.backdrop != "scene":
        cmd += ["--backdrop", args.backdrop]
    text = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600).stdout
    shutil.rmtree(data, ignore_errors=True)
    cam = light = None
    for line in text.splitlines():
        f = line.split()
        if line.startswith("camera: position"):
            cam = [float(f[i]) for i in (2, 3, 4, 6, 7, 8, 10)]
        elif line.startswith("light: direction"):
            light = [float(f[i]) for i in (2, 3, 4, 6, 7, 8)]
    if not cam or not light:
        sys.exit("compare: showroom-run gave no camera or light:\n" + text[-2000:])
    return out_dir / "frame-0000.png", cam, light


def quat_from_z(d):
    """The rotation taking +Z to unit vector d (x, y, z, w)."""
    z = np.array([0.0, 0.0, 1.0])
    c = float(np.dot(z, d))
    if c < -0.999999:
        return [0.0, 1.0, 0.0, 0.0]
    axis = np.cross(z, d)
    q = np.array([axis[0], axis[1], axis[2], 1.0 + c])
    return list(q / np.linalg.norm(q))


def hidden_nodes(descriptor):
    """Nodes the car model hides in its first configuration: every wheel set but the first, the extras."""
    if not descriptor.exists():
        return set()
    d = json.loads(descriptor.read_text())
    names = {w["root"] for w in d.get("wheels", [])[1:] if "root" in w}
    for extra in d.get("extras", []):
        names |= {v["node"] for v in extra.get("fields", {}).values() if isinstance(v, dict) and "node" in v}
    return names


def lit_gltf(src, light, dst, hide):
    """A copy of the glTF (in its own folder, so that its files resolve) with the key light as a directional
    light node and the nodes in `hide` left out. glTF's X is our -X; the light shines along its node's -Z,
    away from the direction towards it."""
    doc = json.loads(src.read_text())
    gone = {i for i, n in enumerate(doc.get("nodes", [])) if n.get("name") in hide}
    for n in doc.get("nodes", []):
        if "children" in n:
            n["children"] = [c for c in n["children"] if c not in gone]
    for sc in doc.get("scenes", []):
        sc["nodes"] = [c for c in sc.get("nodes", []) if c not in gone]
    towards = np.array([-light[0], light[1], light[2]])
    towards /= np.linalg.norm(towards)
    colour = np.array(light[3:6])
    peak = float(colour.max())
    ext = doc.setdefault("extensions", {}).setdefault("KHR_lights_punctual", {}).setdefault("lights", [])
    ext.append({"type": "directional", "name": "Key", "color": list(colour / peak), "intensity": math.pi * peak})
    nodes = doc.setdefault("nodes", [])
    nodes.append({"name": "Key light", "rotation": quat_from_z(towards),
                  "extensions": {"KHR_lights_punctual": {"light": len(ext) - 1}}})
    scene = doc["scenes"][doc.get("scene", 0)]
    scene.setdefault("nodes", []).append(len(nodes) - 1)
    used = doc.setdefault("extensionsUsed", [])
    if "KHR_lights_punctual" not in used:
        used.append("KHR_lights_punctual")
    dst.write_text(json.dumps(doc))


def glass_marked(src, dst):
    """A copy of the glTF whose see-through materials (transmission or BLEND) are unlit magenta: where the
    sample viewer then shows magenta, each renderer shows its own background through the glass."""
    doc = json.loads(src.read_text())
    for m in doc.get("materials", []):
        if "KHR_materials_transmission" in m.get("extensions", {}) or m.get("alphaMode") == "BLEND":
            m.clear()
            m.update({"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 1, 1]}, "extensions": {"KHR_materials_unlit": {}}})
    used = doc.setdefault("extensionsUsed", [])
    if "KHR_materials_unlit" not in used:
        used.append("KHR_materials_unlit")
    dst.write_text(json.dumps(doc))


def shown_backdrop(frame_png):
    """The backdrop as our frame shows it (display sRGB, 0..1, after tone mapping and grading): the median of the
    top rows' middle half, where no car stands and the vignette is faint. The references clear to it, so that
    every side shows the same colour around and through the car."""
    top = metrics.load_rgb(frame_png)
    h, w = top.shape[:2]
    return np.median(top[: max(2, h // 60), w // 4: 3 * w // 4].reshape(-1, 3), axis=0)


def save_png(data_url, path):
    path.write_bytes(base64.b64decode(data_url.split(",", 1)[1]))
    return path


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", type=Path, default=ROOT / "build" / "release", help="build folder with showroom-run")
    p.add_argument("--car", default="DemoSedan", help="built-in bundle the runner loads")
    p.add_argument("--content", type=Path, default=ROOT / "content", help="content folder of our side (shaders, scenes)")
    p.add_argument("--bundles", type=Path, help="folder of bundles the runner loads the car from (default: the built-in ones)")
    p.add_argument("--gltf", type=Path, help="glTF car for the references (default: the car from the demo-car generator)")
    p.add_argument("--hdr", type=Path, help="equirectangular .hdr environment (default: the demo car's sky)")
    p.add_argument("--fx", help="effect stack of our side (showroom-run preview --fx)")
    p.add_argument("--backdrop", default="0.2159,0.2159,0.2159",
                   help="flat linear colour R,G,B behind the car on every side (default a mid grey), or 'scene': our "
                        "side shows the application's scene, the references the panorama")
    p.add_argument("--tonemap", default="neutral", choices=["neutral", "aces", "none"], help="the sample viewer's tone mapping")
    p.add_argument("--env-rotation", type=float, default=0.0,
                   help="the sample viewer's environmentRotation that lines its panorama up with ours (degrees)")
    p.add_argument("--three-env-rotation", type=float, default=0.0,
                   help="three.js's scene environment and background rotation about Y that lines its panorama up (degrees)")
    p.add_argument("--reuse", action="store_true", help="keep the references' pictures of the last run (render only ours)")
    p.add_argument("--width", type=int, default=1280)
    p.add_argument("--height", type=int, default=720)
    p.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    p.add_argument("--out", type=Path, default=HERE / "out" / "compare")
    p.add_argument("--sheet", type=Path, help="where to write the side-by-side sheet (default: OUT/sheet.png)")
    args = p.parse_args()

    if not (HERE / "node_modules" / "@khronosgroup" / "gltf-viewer").is_dir() or not (HERE / "node_modules" / "three").is_dir():
        subprocess.run(["npm", "install", "--no-audit", "--no-fund"], cwd=HERE, check=True)
    args.out.mkdir(parents=True, exist_ok=True)
    car_dir = args.out / "car"
    if args.gltf is None:
        subprocess.run([str(args.build / "apps" / "demo-cars" / "demo-car-gen"), str(car_dir)], check=True, capture_output=True)
        gltf_path = car_dir / f"{args.car}.gltf"
    else:
        gltf_path = args.gltf.resolve()
        shutil.copytree(gltf_path.parent, car_dir, dirs_exist_ok=True)
    hdr_path = args.hdr.resolve() if args.hdr else car_dir / f"sky_{args.car.lower()}.hdr"
    if not hdr_path.exists():
        sys.exit("compare: no environment map; pass --hdr")
    if hdr_path.parent != car_dir:
        shutil.copy(hdr_path, car_dir / hdr_path.name)
    sheen = car_dir / "lut_sheen_E.png"
    if not sheen.exists():
        metrics.sheen_lut(sheen)

    ours, cam, light = run_ours(args, args.out / "ours")
    lit = car_dir / (gltf_path.stem + "_keylight.gltf")
    lit_gltf(car_dir / gltf_path.name, light, lit, hidden_nodes(car_dir / (gltf_path.stem + ".json")))
    eye = f"{-cam[0]},{cam[1]},{cam[2]}"  # glTF's X is our -X
    target = f"{-cam[3]},{cam[4]},{cam[5]}"
    backdrop = "" if args.backdrop == "scene" else "&backdrop=" + ",".join(f"{v:.4f}" for v in shown_backdrop(ours))
    common = f"width={args.width}&height={args.height}&gltf=/car/{lit.name}&hdr=/car/{hdr_path.name}&eye={eye}&target={target}&fov={cam[6]}"
    if args.reuse and (args.out / "sampleviewer.png").exists() and (args.out / "three.png").exists():
        sv = {"renderer": "(earlier run)", "samples": "?"}
    else:
        sv = run_page(args, "sampleviewer.html", common + backdrop + f"&sheenLut=/car/{sheen.name}&tonemap={args.tonemap}"
                      f"&envRotation={args.env_rotation}", car_dir)
        save_png(sv["png"], args.out / "sampleviewer.png")
        save_png(sv["mask"], args.out / "mask.png")
        glass = car_dir / (gltf_path.stem + "_glass.gltf")
        glass_marked(lit, glass)
        marked = run_page(args, "sampleviewer.html", common.replace(lit.name, glass.name) + f"&sheenLut=/car/{sheen.name}"
                          f"&tonemap=none&envRotation={args.env_rotation}", car_dir)
        save_png(marked["mask"], args.out / "glass.png")
        three = run_page(args, "three.html", common + backdrop + f"&frames=1&envRotY={args.three_env_rotation}", car_dir)
        save_png(three["png"], args.out / "three.png")
    sv_png, mask_png, three_png = args.out / "sampleviewer.png", args.out / "mask.png", args.out / "three.png"

    mask = metrics.load_mask(mask_png)
    g = metrics.load_rgb(args.out / "glass.png")
    solid = mask & ~((g[..., 0] > 0.6) & (g[..., 2] > 0.6) & (g[..., 1] < 0.4))
    a, b, c = metrics.load_rgb(ours), metrics.load_rgb(sv_png), metrics.load_rgb(three_png)
    de_ours, ss_ours, map_ours = metrics.compare(a, b, mask)
    de_three, ss_three, _ = metrics.compare(c, b, mask)
    de_ot, ss_ot, _ = metrics.compare(a, c, mask)
    print(f"backdrop: {'each its own (our scene, the panorama)' if args.backdrop == 'scene' else backdrop[10:] + ' (sRGB) on every side'}")
    print(f"size {args.width}x{args.height}, car {args.car}, {int(mask.sum())} car pixels; sample viewer on "
          f"'{sv['renderer']}' ({sv['samples']} samples), tone mapping {args.tonemap}; ours with fx "
          f"{args.fx or '(default)'}")
    print(f"camera (module space): {cam}; key light towards {light[:3]} colour {light[3:]}")
    print(f"ours     vs sample viewer: dE00 {de_ours:.2f}  SSIM {ss_ours:.3f}")
    print(f"three.js vs sample viewer: dE00 {de_three:.2f}  SSIM {ss_three:.3f}")
    print(f"ours     vs three.js:      dE00 {de_ot:.2f}  SSIM {ss_ot:.3f}")
    # Where no glass covers the car, both sides show the car itself, not their own backgrounds.
    ss_map_ours = metrics.ssim_map(metrics.luma(a), metrics.luma(b))
    ss_map_three = metrics.ssim_map(metrics.luma(c), metrics.luma(b))
    _, _, map_three = metrics.compare(c, b, mask)
    print(f"without the glass ({int(solid.sum())} pixels): ours vs sample viewer dE00 {map_ours[solid].mean():.2f}  SSIM "
          f"{ss_map_ours[solid].mean():.3f}; three.js vs sample viewer dE00 {map_three[solid].mean():.2f}  SSIM "
          f"{ss_map_three[solid].mean():.3f}")
    sheet = args.sheet or args.out / "sheet.png"
    metrics.sheet([a, b, c, metrics.heat(map_ours, mask)],
                  ["ours", "glTF Sample Viewer", "three.js", "dE00 ours vs sample viewer (white = 20)"], sheet)
    print(f"sheet: {sheet}")


if __name__ == "__main__":
    main()
