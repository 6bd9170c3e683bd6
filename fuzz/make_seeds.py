# Writes the kept seeds of fuzz/corpus/: the readers' refusals and rarer forms, which random
# mutation reaches seldom in a short run. The files are kept in the repository; run this from
# the repository's root after changing it (python3 fuzz/make_seeds.py).
import json, os, struct, zlib
R = "fuzz/corpus"
def put(target, name, data):
    os.makedirs(f"{R}/{target}", exist_ok=True)
    if isinstance(data, str): data = data.encode()
    open(f"{R}/{target}/{name}", "wb").write(data)
def pkg(j, files=()):
    out = json.dumps(j).encode()
    for n, c in files: out += b"\0" + n.encode() + b"\0" + (c.encode() if isinstance(c, str) else c)
    return out
liquify = json.load(open("packages/liquify/package.json"))
chroma = json.load(open("packages/chroma/package.json"))
def legacy(**kw):
    j = json.loads(json.dumps(liquify)); j["legacy"].update(kw); return j
# package seeds: the legacy section, materials, components, registrations, typed values
put("fuzz_package", "legacy-manager-basic", pkg(legacy(effectManager="basic")))
put("fuzz_package", "legacy-manager-unknown", pkg(legacy(effectManager="partial")))
put("fuzz_package", "legacy-feature-twice", pkg(legacy(features=[{"path": "A/", "kind": "liquefy"}, {"path": "A/", "kind": "reshape"}])))
put("fuzz_package", "legacy-feature-kinds", pkg(legacy(features=[{"path": "A/", "kind": "generalEffect", "requirement": "face"}, {"path": "B/", "kind": "faceMakeup"}, {"path": "C/", "kind": "reshape"}, {"path": "", "kind": "x"}])))
j = json.loads(json.dumps(liquify)); j["modules"] = {"scripts/main.lua": "colour/chroma"}
put("fuzz_package", "legacy-module-not-legacy", pkg(j))
m = json.loads(json.dumps(chroma))
m["materials"][0].update({"passes": 2, "params": {"f": 0.5, "t": "tex", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4]}, "macros": {"USE_A": 1, "B": 0}})
m["entities"].append({"name": "T", "visible": False, "layer": 3, "components": [{"type": "transform", "position": [0, 1, 2], "rotation": [0, 0, 90], "scale": [1, 1, 1]}], "children": [{"name": "Child"}]})
put("fuzz_package", "materials-and-transform", pkg(m))
for name, bad in [("param-array-of-5", {"params": {"v": [1, 2, 3, 4, 5]}}), ("passes-0", {"passes": 0}), ("macro-not-integer", {"macros": {"A": 1.5}})]:
    b = json.loads(json.dumps(chroma)); b["materials"][0].update(bad); put("fuzz_package", name, pkg(b))
b = json.loads(json.dumps(chroma)); b["entities"].append({"name": "T", "components": [{"type": "transform", "position": [0, 1]}]})
put("fuzz_package", "transform-vec2", pkg(b))
cam = lambda mask: {"name": "C", "components": [{"type": "camera", "layerMask": mask, "renderOrder": 2, "clear": True}]}
for i, mask in enumerate([18446744073709551615, -1, 1.5, 1e20, 4.0, "x"]):
    b = json.loads(json.dumps(chroma)); b["entities"].append(cam(mask)); put("fuzz_package", f"layer-mask-{i}", pkg(b))
reg = json.load(open("packages/contrast-v1/package.json"))
reg["registrations"].append({"__typename": "Nobody", "__supername": "Other", "__scriptname": "x.lua", "__scriptpath": "scripts/"})
put("fuzz_package", "registrations-that-stray", pkg(reg))
props = json.load(open("packages/contrast-v1/package.json"))
host = props["entities"][2]["components"][0]
for i, v in enumerate([{"$vec2": [1, 2]}, {"$vec3": [1, 2, 3]}, {"$vec4": [1, 2, 3, 4]}, {"$color": [1, 0, 0, 1]},
                       {"$vec2": [1]}, {"$number": "nan"}, {"$number": "zero"}, {"$foo": 1},
                       {"$image": {"width": 16384, "height": 16384}}, {"$image": {"width": 2, "height": 2, "channels": 5}},
                       {"$image": {"width": 2, "height": 2, "channels": 2, "fill": [1, 300]}}, {"$image": {"width": 1, "height": 1, "fill": [1]}},
                       {"$image": {"png": "textures/photo.png"}}, {"$image": {"png": "../x.png"}},
                       {"a": 1, "b": [True, None, "t"]}, 2147483648, [1, [2, [3]]]]):
    p = json.loads(json.dumps(props)); p["entities"][2]["components"][0]["properties"]["saturation"] = v
    put("fuzz_package", f"property-{i}", pkg(p))
put("fuzz_package", "deep-nesting", "[" * 300 + "]" * 300)
put("fuzz_package", "nul-key", '{"name": "x", "a\\u0000b": 1}')
put("fuzz_package", "key-twice", '{"name": "x", "name": "y"}')
put("fuzz_package", "syntax-error-line-3", '{\n  "name": "x",\n  "modules": {,}\n}')
put("fuzz_package", "number-too-large", '{"name": 1e400}')
# scenario seeds (the scenario's folder holds the sample PNGs under textures/)
def sc(pkgname, steps, **kw):
    j = {"package": f"../packages/{pkgname}", "input": {"width": 16, "height": 16}, "steps": steps}; j.update(kw); return json.dumps(j)
put("fuzz_scenario", "snapshots", sc("cutout-brush", [{"strokeBegin": [0.2, 0.2]}, {"strokeMove": [0.6, 0.6]}, {"strokeEnd": True}, {"frame": 0.03},
    {"snapshot": {"file": "out/a.png"}}, {"snapshot": {"file": "out/a.png", "as": "grey"}}, {"snapshot": {"file": "fuzz.json"}},
    {"snapshot": {"file": "textures"}}, {"snapshot": {"file": "out/a.png/b.png"}}, {"snapshot": {"as": "black"}}, {"undo": True}, {"redo": True}, {"frame": 0.03}]))
put("fuzz_scenario", "snapshot-bad-path", sc("cutout-brush", [{"snapshot": {"file": "../a.png"}}]))
put("fuzz_scenario", "snapshot-bad-look", sc("cutout-brush", [{"snapshot": {"as": "sepia"}}]))
put("fuzz_scenario", "two-main-keys", sc("chroma", [{"frame": 0.1, "seek": 1}]))
put("fuzz_scenario", "misspelt-step", sc("chroma", [{"frmae": 0.1}]))
put("fuzz_scenario", "not-a-step", sc("chroma", [{"nothing": 1}]))
put("fuzz_scenario", "events", sc("chroma", [{"event": ["x", 1], "kind": "node-update"}, {"event": ["x", 1], "kind": 17}, {"event": ["x"], "kind": "other"},
    {"event": ["img", {"$image": {"png": "textures/photo.png"}}]}, {"event": ["img", {"$image": {"png": "textures/truncated.png"}}]}, {"seek": 0.5}, {"frames": 3, "dt": 0.1}]))
put("fuzz_scenario", "images-over-the-limit", sc("chroma", [{"event": ["a", {"$image": {"width": 16384, "height": 16384}}]}]))
put("fuzz_scenario", "image-png-missing", sc("chroma", [{"event": ["a", {"$image": {"png": "textures/none.png"}}]}]))
put("fuzz_scenario", "image-png-bad", sc("chroma", [{"event": ["a", {"$image": {"png": "textures/not-png.png"}}]}]))
for i, seed in enumerate([7, 9007199254740992, 9007199254740993, -1, 1.5]):
    put("fuzz_scenario", f"seed-{i}", sc("film-grain", [{"frame": 0.03}], seed=seed))
put("fuzz_scenario", "legacy-steps", sc("liquify", [{"faces": [1, 2]}, {"faceInfo": [1]}, {"gender": [0.5]}, {"camera": "front"}, {"camera": "side"}, {"maleMakeup": True},
    {"touch": [0, 0.5, 0.5]}, {"drag": [4, 0.2, 0.5, 0.6, 0.5]}, {"effectEvent": 0}, {"nodeUpdate": ["a", 0.5]}, {"faces": None}, {"frame": 0.03}]))
put("fuzz_scenario", "legacy-step-without-legacy", sc("chroma", [{"faces": [1]}]))
put("fuzz_scenario", "event-without-controllers", sc("liquify", [{"event": ["a", 1]}]))
put("fuzz_scenario", "no-package", json.dumps({"package": "../packages/none", "steps": []}))
put("fuzz_scenario", "input-too-large", sc("chroma", [{"input": {"width": 16385, "height": 1}}]))
put("fuzz_scenario", "frames-too-many", sc("chroma", [{"frames": 1000001}]))
put("fuzz_scenario", "algorithm-result", sc("structure", [{"algorithmResult": {"node": "structqk_0", "images": {"StereoH_image": {"$image": {"width": 4, "height": 4, "channels": 1}}}}},
    {"algorithmResult": {"node": "", "images": {}}}, {"frame": 0.03}]))
put("fuzz_scenario", "algorithm-result-not-image", sc("structure", [{"algorithmResult": {"node": "n", "images": {"a": 1}}}]))
# render chains: the sample one at a small size, groups, sub-links, broken texture references
chain = json.load(open("packages/contrast-v1/scripts/renderChain.json"))
small = json.loads(json.dumps(chain)); small["link"][0]["outputSize"] = {"width": 16, "height": 16}
put("fuzz_render_chain", "contrast-v1-small", json.dumps(small))
tex = json.loads(json.dumps(small)); tex["link"][0]["materialProp"]["Tex"] = {"a": "textures/truncated.png", "b": "textures/bad-crc.png", "c": "textures/not-png.png", "d": "textures/none.png", "e": "../x.png"}
put("fuzz_render_chain", "broken-textures", json.dumps(tex))
two = json.loads(json.dumps(small)); p2 = json.loads(json.dumps(small["link"][0])); p2["entityName"] = "Missing"; p2["input"] = {"inputImageTexture": "FliterEntity-2FFE6ABD"}; p2["renderTextureType"] = "ScreenRenderTexture"
two["link"].append(p2); two["isUseRTShare"] = True
put("fuzz_render_chain", "two-passes-shared", json.dumps(two))
put("fuzz_render_chain", "not-json", '{"link": [')
# traces: what `diff` refuses, and pairs that differ
g = open("examples/contrast-v1.trace.jsonl").read()
lines = g.splitlines()
changed = "\n".join(lines[:-1] + [lines[-1].replace("1", "2")]) + "\n"
put("fuzz_trace", "one-record-differs", g + "\0" + changed)
put("fuzz_trace", "one-side-longer", g + "\0" + "\n".join(lines[:3]) + "\n")
put("fuzz_trace", "numbers-and-steps", '{"step":1,"op":"a","value":[1,2.5,{"x":9007199254740993}]}\n{"op":"b"}\n\0{"step":1,"op":"a","value":[1,2.5000001,{"x":9007199254740992}]}\n{"step":2,"op":"b"}\n')
put("fuzz_trace", "not-an-object", '{"step":0,"op":"a"}\n[1]\n')
put("fuzz_trace", "bad-line-3", '{"step":0}\n{"step":1}\n{"step":\n')
put("fuzz_trace", "key-twice", '{"step":0,"step":1}\n')
put("fuzz_trace", "deep", "[" * 300 + "]" * 300 + "\n")
put("fuzz_trace", "control-characters", '{"step":0,"op":"log","message":"\\u001b[31m\\u202e"}\n\0{"step":0,"op":"log","message":"x"}\n')
# PNGs beyond what the writer makes: a side over the limit (good CRCs), palette, grey 16-bit interlaced
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
def png(w, h, depth, colour, raw, interlace=0, extra=b""):
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace)) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
put("fuzz_png", "side-16385", png(16385, 1, 8, 0, b"\0" * 16386))
put("fuzz_png", "palette-trns", png(2, 2, 8, 3, b"\0\0\1\0\1\0", extra=chunk(b"PLTE", b"\xff\0\0\0\xff\0") + chunk(b"tRNS", b"\x80")))
put("fuzz_png", "grey16-interlaced", png(3, 3, 16, 0, b"\0" * 40, interlace=1))
put("fuzz_png", "bad-filter", png(2, 1, 8, 2, b"\x09" + b"\0" * 6))
# stored values of every kind, as describe prints them
every = json.load(open("packages/contrast-v1/package.json"))
every["entities"][2]["components"][0]["properties"].update({"v2": {"$vec2": [1, 2]}, "v3": {"$vec3": [1, 2, 3]}, "v4": {"$vec4": [1, 2, 3, 4]},
    "c": {"$color": [1, 0, 0, 1]}, "m": {"a": "t"}, "n": None, "i": {"$image": {"width": 1, "height": 1}}, "t": "text", "b": True, "l": [1, "x"]})
put("fuzz_package", "stored-values-of-every-kind", pkg(every))
# log lines and numbers the trace writer escapes and prints in full
esc = json.loads(json.dumps(small))
esc["link"][0]["materialProp"]["Float"] = {"big": 1e15, "huge": 1e300, "negZero": -0.0, "tiny": 1e-7, "int": 123456789012345}
p3 = json.loads(json.dumps(small["link"][0])); p3["entityName"] = "A\b\f\n\r\t\u0001\u007f\u202e\"\\\u00e9"
esc["link"].append(p3)
put("fuzz_render_chain", "escapes-and-numbers", json.dumps(esc))
put("fuzz_scenario", "snapshot-name-too-long", sc("cutout-brush", [{"frame": 0.03}, {"snapshot": {"file": "a" * 300 + "/b.png"}}]))
big = json.loads(json.dumps(chroma)); big["entities"].append({"name": "L", "layer": 3000000000})
put("fuzz_package", "layer-past-int", pkg(big))

# The studio's requests: each route as the page sends it, and the refusals of the reader.
def req(method, path, body="", token="fuzz", extra=""):
    return f"{method} {path}?token={token} HTTP/1.1\r\nHost: 127.0.0.1\r\n{extra}Content-Length: {len(body)}\r\n\r\n{body}"
for name, r in [
    ("page", req("GET", "/")), ("package", req("GET", "/api/package")), ("view", req("GET", "/api/view")),
    ("steps", req("GET", "/api/steps")), ("picture", req("GET", "/api/picture.png")),
    ("event", req("POST", "/api/event", '{"key": "contrast_intensity", "value": 0.5}')),
    ("event-nan", req("POST", "/api/event", '{"key": "contrast_intensity", "value": NaN}')),
    ("filter", req("POST", "/api/filter", '{"op": "material,log", "steps": "1-3", "grep": "contrast", "changedOnly": true, "json": true}')),
    ("undo", req("POST", "/api/undo")), ("reset", req("POST", "/api/reset")),
    ("save", req("POST", "/api/save", '{"name": "take"}')), ("load", req("POST", "/api/load", '{"name": "take"}')),
    ("bad-token", req("GET", "/api/view", token="guess")),
    ("chunked", req("POST", "/api/event", extra="Transfer-Encoding: chunked\r\n")),
    ("escapes", "GET /api/view?token=fu%7az&x=%zz HTTP/1.1\r\n\r\n"),
    ("two-requests", req("GET", "/api/view") + req("POST", "/api/undo")),
    # Past each bound (docs/limits.md): the target, the head, the header count, the body.
    ("target-too-long", req("GET", "/api/view" + "?x=" + "a" * 4100)),
    ("target-unended", "GET /" + "a" * 4200),
    ("head-too-long", req("GET", "/api/view", extra="X-A: " + "a" * 16400 + "\r\n")),
    ("head-unended", "GET / HTTP/1.1\r\nX-A: " + "a" * 16400),
    ("too-many-headers", req("GET", "/api/view", extra="X: 1\r\n" * 101)),
    ("body-too-long", "POST /api/event?token=fuzz HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n{}"),
]:
    put("fuzz_http_request", name, r)
