#!/usr/bin/env python3
"""Frame time of this module against three.js on the same machine, car, environment, camera and size.

Our side: showroom-run (the built-in bundle of the car, packed from the same glTF at build time) with its
orbit, each frame's step and read-back timed by the runner. Peer side: three.js from npm in Debian's
Chromium, headless, WebGL through ANGLE over EGL (llvmpipe here), the renderer string logged. Runs alternate
between the sides; median and min per side and the ratio are printed. Bench only: not part of the product.
"""
import argparse
import base64
import http.server
import json
import os
import re
import shutil
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def run_ours(args, out_dir):
    """One showroom-run session; returns (frame times in ms, camera line fields)."""
    env = dict(os.environ, SHOWROOM_CONTENT_DIR=str(ROOT / "content"))
    cmd = [str(args.build / "apps" / "showroom-run"), "preview", "--car", args.car, "--size", f"{args.width}x{args.height}",
           "--frames", str(args.frames), "--orbit", "--out", str(out_dir)]
    text = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600).stdout
    times = [float(m.group(1)) for m in re.finditer(r"^frame: .* \(live\) ([0-9.]+) ms$", text, re.M)]
    cam = re.search(r"^camera: position (\S+) (\S+) (\S+) target (\S+) (\S+) (\S+) fov (\S+)$", text, re.M)
    if not times or not cam:
        sys.exit("peer: showroom-run gave no live frames or no camera:\n" + text[-2000:])
    return times, [float(v) for v in cam.groups()]


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(files):
    """Serves bench/peer and the car's folder on loopback; POST /result hands the page's answer over."""
    answer = {}
    done = threading.Event()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def translate_path(self, path):
            path = path.split("?", 1)[0]
            if path.startswith("/car/"):
                return str(files / path[len("/car/"):])
            return str(HERE / path.lstrip("/"))

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            answer.update(json.loads(body))
            self.send_response(204)
            self.end_headers()
            done.set()

        def log_message(self, *a):
            pass

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, answer, done


def hidden_nodes(descriptor):
    """Nodes the module hides on a car as it is first shown: every wheel set and spare but the first, and
    the parts of toggled extras that are off by default (descriptor "configExtraDefault" bits, by id)."""
    if not descriptor.exists():
        return []
    d = json.loads(descriptor.read_text())
    hide = [w["root"] for w in d.get("wheels", [])[1:] if "root" in w]
    hide += list(d.get("wheelTrunks", [])[1:])
    on = int(d.get("preset", {}).get("configExtraDefault", 0))
    for extra in d.get("extras", []):
        fields = extra.get("fields", {})
        if extra.get("type") == "ConfigExtraToggle":
            shown, gone = ("t1", "t0") if on & (1 << int(fields.get("id", 0))) else ("t0", "t1")
            if gone in fields and "node" in fields[gone]:
                hide.append(fields[gone]["node"])
    return hide


CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--use-gl=angle", "--use-angle=gl-egl",
                  "--ignore-gpu-blocklist", "--enable-unsafe-swiftshader", "--disable-background-timer-throttling"]


def run_page(args, page, query, files):
    """Loads bench/peer/<page>?<query> in headless Chromium; returns the JSON it posts."""
    server, answer, done = serve(files)
    url = f"http://127.0.0.1:{server.server_address[1]}/{page}?{query}"
    profile = tempfile.mkdtemp(prefix="peer-chromium-")
    cmd = [args.chromium, *CHROMIUM_FLAGS, f"--window-size={args.width},{args.height}", f"--user-data-dir={profile}", url]
    browser = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not done.wait(600):
            sys.exit(f"peer: {page} gave no answer")
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if not answer.get("ok"):
        sys.exit(f"peer: {page} failed: " + answer.get("error", "?"))
    return answer


def run_three(args, camera, car_dir, gltf, hdr, shot):
    eye = f"{-camera[0]},{camera[1]},{camera[2]}"  # the module's X is glTF's -X
    target = f"{-camera[3]},{camera[4]},{camera[5]}"
    query = (f"width={args.width}&height={args.height}&frames={args.frames}"
             f"&gltf=/car/{gltf}&hdr=/car/{hdr}&eye={eye}&target={target}&fov={camera[6]}"
             f"&hide={','.join(hidden_nodes(car_dir / (Path(gltf).stem + '.json')))}")
    answer = run_page(args, "three.html", query, car_dir)
    png = answer.pop("png", "")
    if png.startswith("data:image/png;base64,"):
        shot.write_bytes(base64.b64decode(png.split(",", 1)[1]))
    return answer


def summary(times):
    return statistics.median(times), min(times)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", type=Path, default=ROOT / "build" / "release", help="release build folder")
    p.add_argument("--car", default="DemoSedan", help="built-in bundle the runner loads")
    p.add_argument("--gltf", type=Path, help="glTF car for the peer (default: the car from the demo-car generator)")
    p.add_argument("--hdr", type=Path, help="equirectangular .hdr environment (default: the demo car's sky)")
    p.add_argument("--width", type=int, default=1280)
    p.add_argument("--height", type=int, default=720)
    p.add_argument("--frames", type=int, default=30)
    p.add_argument("--runs", type=int, default=3, help="runs per side, alternating")
    p.add_argument("--warmup", type=int, default=3, help="frames left out at the start of each run")
    p.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    p.add_argument("--out", type=Path, default=HERE / "out")
    args = p.parse_args()

    if not (HERE / "node_modules" / "three").is_dir():
        subprocess.run(["npm", "install", "--no-audit", "--no-fund"], cwd=HERE, check=True)
    args.out.mkdir(parents=True, exist_ok=True)
    car_dir = args.out / "car"
    if args.gltf is None:
        subprocess.run([str(args.build / "apps" / "demo-cars" / "demo-car-gen"), str(car_dir)], check=True, capture_output=True)
        gltf_path = car_dir / f"{args.car}.gltf"
        if not gltf_path.exists():
            gltf_path = next(car_dir.glob(f"{args.car[:4]}*.gltf"))
    else:
        gltf_path = args.gltf.resolve()
    hdr_path = args.hdr.resolve() if args.hdr else next(car_dir.glob(f"sky_{args.car.lower()}.hdr"), None)
    if hdr_path is None:
        sys.exit("peer: no environment map; pass --hdr")
    # One folder served to the page: the car (with its buffers and textures) and the environment.
    if gltf_path.parent != car_dir:
        shutil.copytree(gltf_path.parent, car_dir, dirs_exist_ok=True)
    if hdr_path.parent != car_dir:
        shutil.copy(hdr_path, car_dir / hdr_path.name)

    ours, theirs = [], []
    camera = None
    peer_info = {}
    for run in range(args.runs):
        times, camera = run_ours(args, args.out / "ours")
        ours += times[args.warmup:]
        answer = run_three(args, camera, car_dir, gltf_path.name, hdr_path.name, args.out / "three.png")
        theirs += answer["times"][args.warmup:]
        peer_info = {k: answer[k] for k in ("renderer", "samples", "triangles", "three")}
        print(f"run {run + 1}: ours median {statistics.median(times[args.warmup:]):.1f} ms, three.js median "
              f"{statistics.median(answer['times'][args.warmup:]):.1f} ms", flush=True)

    print(f"size {args.width}x{args.height}, {args.frames} frames x {args.runs} runs per side (first {args.warmup} left out)")
    print(f"camera (module space): {camera}")
    print(f"three.js r{peer_info['three']} on '{peer_info['renderer']}', {peer_info['samples']} samples, "
          f"{peer_info['triangles']:.0f} triangles")
    om, on = summary(ours)
    tm, tn = summary(theirs)
    print(f"ours:     median {om:.1f} ms  min {on:.1f} ms")
    print(f"three.js: median {tm:.1f} ms  min {tn:.1f} ms")
    print(f"ratio (three.js / ours): median {tm / om:.2f}x  min {tn / on:.2f}x")
    print(f"frames: ours in {args.out / 'ours'}, three.js's first view in {args.out / 'three.png'}")


if __name__ == "__main__":
    main()
