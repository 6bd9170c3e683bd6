"use strict";
// The workbench page: builds the controls from the package's class records, sends each slider
// move as an event and shows the view the server answers with. Text from the package goes in
// as text, never as markup.
(() => {
  const token = new URLSearchParams(location.search).get("token") || "";
  const $ = (id) => document.getElementById(id);
  let serial = 0;  // views shown; tests wait for it to move

  function el(tag, attrs, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    for (const c of children) e.append(c);
    return e;
  }

  function showError(message) {
    $("error").textContent = message || "";
    $("error").hidden = !message;
  }

  async function api(path, body) {
    const init = body === undefined ? {} : { method: "POST", body: JSON.stringify(body) };
    const r = await fetch(path + "?token=" + encodeURIComponent(token), init);
    const type = r.headers.get("Content-Type") || "";
    const answer = type.startsWith("application/json") ? await r.json() : await r.blob();
    if (!r.ok) throw new Error(answer.error || r.statusText);
    return answer;
  }

  async function sha256(buffer) {
    const d = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
    return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  async function showPicture() {
    const blob = await api("/api/picture.png");
    const digest = await sha256(await blob.arrayBuffer());
    const img = $("picture");
    const old = img.src;
    await new Promise((resolve) => {
      img.onload = img.onerror = resolve;
      img.src = URL.createObjectURL(blob);
    });
    if (old) URL.revokeObjectURL(old);
    img.dataset.sha256 = digest;
  }

  async function showView(view) {
    $("timing").textContent =
      `${view.steps} steps, ${view.frames} frames; last frame drawn in ${view.frameMs.toFixed(2)} ms, ` +
      `run ${view.runMs.toFixed(1)} ms; ${view.width} × ${view.height}`;
    $("trace").textContent = view.trace.join("\n");
    $("trace-omitted").hidden = !view.traceOmitted;
    $("trace-omitted").textContent = `${view.traceOmitted} earlier lines not shown`;
    $("warnings").replaceChildren(
      ...view.warnings.map((w) => el("li", {}, w)),
      ...view.failures.map((f) => el("li", { class: "failure" }, f)));
    await showPicture();
    document.body.dataset.viewSerial = String(++serial);
  }

  async function act(path, body) {
    try {
      const answer = await api(path, body);
      showError("");
      return answer;
    } catch (e) {
      showError(e.message);
      return null;
    }
  }

  async function change(path, body) {
    const view = await act(path, body);
    if (view) await showView(view);
  }

  function sendEvent(key, value) {
    return change("/api/event", { key, value });
  }

  // A slider with a number beside it; moving either sends the event once it is let go.
  function slider(key, min, max, value) {
    const range = el("input", { type: "range", min, max, step: "any", value, "data-key": key });
    const number = el("input", { type: "number", step: "any", value, "aria-label": key });
    range.addEventListener("input", () => { number.value = range.value; });
    range.addEventListener("change", () => sendEvent(key, Number(range.value)));
    number.addEventListener("change", () => {
      if (number.value === "" || !Number.isFinite(Number(number.value))) return;
      range.value = number.value;
      sendEvent(key, Number(number.value));
    });
    return el("div", { class: "slider" }, el("span", {}, key), range, number);
  }

  function fieldsTable(heads, rows) {
    return el("table", { class: "fields" },
      el("tr", {}, ...heads.map((h) => el("th", {}, h))),
      ...rows.map((r) => el("tr", {}, ...r.map((c) => el("td", {}, c)))));
  }

  const shown = (v) => (v === undefined || v === null ? "" : typeof v === "string" ? v : JSON.stringify(v));

  function controller(c) {
    const box = el("div", { class: "controller" },
      el("h3", {}, `${c.class} on "${c.entity}"`),
      el("div", { class: "timing" }, `module ${c.module} = ${c.moduleId}`));
    const keys = c.eventKeys || [];
    for (const key of keys) box.append(slider(key, -1, 1, 0));
    if (!keys.length)
      box.append(el("div", { class: "timing" },
        c.takesNoKeys ? "reads no event keys" : "declares no event keys: send any with the form above"));
    if (c.properties.length)
      box.append(fieldsTable(["property", "type", "default", "widget"],
        c.properties.map((p) => [p.name, p.type, shown(p.default),
          `${p.widget.widget} ${shown(p.widget.min)} to ${shown(p.widget.max)}`])));
    if (c.annotations) {
      const a = c.annotations;
      box.append(fieldsTable(["field", "type", "range", "options"],
        a.fields.map((f) => [f.name, f.type, shown(f.Range), shown(f.Option || f.Display)])));
      if (a.buttons.length)
        box.append(fieldsTable(["button", "method"], a.buttons.map((b) => [shown(b.Button), b.method])));
    }
    return box;
  }

  async function start() {
    const pkg = await act("/api/package");
    if (!pkg) return;
    $("package-name").textContent = pkg.description.package;
    if (pkg.notice) {
      $("notice").textContent = `Drawn by the CPU driver: ${pkg.notice}`;
      $("notice").hidden = false;
    }
    $("controllers").replaceChildren(...pkg.description.controllers.map(controller));
    const view = await act("/api/view");
    if (view) await showView(view);
  }

  $("free-event").addEventListener("submit", (e) => {
    e.preventDefault();
    sendEvent($("free-key").value, Number($("free-value").value));
  });
  $("filter").addEventListener("submit", (e) => {
    e.preventDefault();
    change("/api/filter", {
      op: $("filter-op").value, steps: $("filter-steps").value, grep: $("filter-grep").value,
      changedOnly: $("filter-changed").checked, json: $("filter-json").checked,
    });
  });
  $("save").addEventListener("click", async () => {
    const saved = await act("/api/save", { name: $("recording-name").value });
    if (saved) $("saved").textContent = `saved ${saved.scenario} and ${saved.golden}`;
  });
  $("load").addEventListener("click", () => change("/api/load", { name: $("recording-name").value }));
  $("undo").addEventListener("click", () => change("/api/undo", {}));
  $("reset").addEventListener("click", () => change("/api/reset", {}));
  start();
})();
