# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the program's accessible tree over AT-SPI and drives it, for tests/e2e/a11y.sh.

    a11y_probe.py TITLE tree FILE     writes the tree of the program's windows to FILE
    a11y_probe.py TITLE main          names, roles and relations of the main window TITLE
    a11y_probe.py TITLE search        types searches and checks marks, announcements, status bar
    a11y_probe.py TITLE info ADDRESS FILE  opens the information window from its menu item,
                                      checks it, writes its tree to FILE and presses the
                                      homepage link ADDRESS through its action

Each check prints "ok: ..." or ends the run with "FAIL: ..." and exit code 1."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def expect(actual, expected, what):
    if actual != expected:
        fail(f"{what}: expected {expected!r}, got {actual!r}")
    print(f"ok: {what} is {expected!r}", flush=True)


def pump(seconds):
    """Lets queued AT-SPI events reach their listeners."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(what, probe):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        try:
            value = probe()
        except Exception:  # the tree may change while it is read
            value = None
        if value:
            return value
        pump(0.1)
    fail(what)


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def application():
    def find():
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.name == "Tarvisto":
                return app
        return None

    return wait_for("the program did not appear on the accessibility bus", find)


def walk(node, depth=0, limit=12):
    yield node, depth
    if depth >= limit or node.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in children(node):
        yield from walk(child, depth + 1, limit)


def find(root, role, name=None):
    for node, _ in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def find_all(root, role):
    return [node for node, _ in walk(root) if node.getRole() == role]


def window(role, name):
    return wait_for(f"no {role} {name!r}", lambda: find_top(role, name))


def find_top(role, name):
    for top in children(application()):
        if top.getRole() == role and top.name == name:
            return top
    return None


def relation_targets(node, kind):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == kind:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [(action.getName(i), action.getKeyBinding(i)) for i in range(action.nActions)]


def has_state(node, state):
    return node.getState().contains(state)


def describe(node):
    line = f"{node.getRoleName()} name={node.name!r}"
    if node.description:
        line += f" description={node.description!r}"
    for kind, label in ((pyatspi.RELATION_LABELLED_BY, "labelled-by"),
                        (pyatspi.RELATION_LABEL_FOR, "label-for")):
        targets = relation_targets(node, kind)
        if targets:
            line += f" {label}=" + ",".join(repr(t.name) for t in targets)
    acts = actions(node)
    if acts:
        line += " actions=" + ",".join(f"{n}[{k}]" if k else n for n, k in acts)
    states = [s for s, flag in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_MODAL, "modal"),
                                (pyatspi.STATE_FOCUSABLE, "focusable"))
              if has_state(node, s)]
    if states:
        line += " states=" + ",".join(
            {pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_MODAL: "modal",
             pyatspi.STATE_FOCUSABLE: "focusable"}[s] for s in states)
    return line


def dump(root, out, rows=4):
    for node, depth in walk(root):
        out.write("  " * depth + describe(node) + "\n")
        if node.getRole() == pyatspi.ROLE_TABLE:
            table = node.queryTable()
            for row in range(min(rows, table.nRows)):
                for column in range(table.nColumns):
                    cell = table.getAccessibleAt(row, column)
                    out.write("  " * (depth + 1) + f"[{row},{column}] " + describe(cell) + "\n")


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=TIMEOUT)


def main_window():
    return window(pyatspi.ROLE_FRAME, MAIN_TITLE)


def check_main():
    frame = main_window()
    print(f"ok: the main window is a frame named {frame.name!r}")
    field = find(frame, pyatspi.ROLE_TEXT)
    if field is None:
        fail("no text field in the main window")
    expect(field.name, "Suchwort:", "name of the search field")
    labels = relation_targets(field, pyatspi.RELATION_LABELLED_BY)
    expect([(t.getRoleName(), t.name) for t in labels], [("label", "Suchwort:")],
           "labelled-by of the search field")
    label = labels[0]
    expect([t.getRole() for t in relation_targets(label, pyatspi.RELATION_LABEL_FOR)],
           [pyatspi.ROLE_TEXT], "label-for of \"Suchwort:\"")
    texts = sorted(node.name for node in find_all(frame, pyatspi.ROLE_LABEL))
    for text in ("Schreiben Sie in dieser Eingabe Ihre Abkürzung ein, die Sie suchen möchten.",
                 "Suchwort:",
                 "Hier werden alle Abkürzungen und deren Beschreibungen aufgelistet."):
        if text not in texts:
            fail(f"no static text {text!r} among {texts!r}")
    print("ok: the three static texts of the main window are labels named by their text")
    table = find(frame, pyatspi.ROLE_TABLE)
    expect(table.name, "Abkürzungen", "name of the list")
    expect(table.description,
           "Hier werden alle Abkürzungen und deren Beschreibungen aufgelistet.",
           "description of the list")
    bar = find(frame, pyatspi.ROLE_STATUS_BAR)
    if bar is None:
        fail("no status bar")
    fields = [(c.getRoleName(), c.name) for c in children(bar)]
    expect(len(fields), 2, "number of status bar fields")
    expect(fields[0][0], "label", "role of status field 0")
    menu_items = {node.name: actions(node) for node in find_all(frame, pyatspi.ROLE_MENU_ITEM)}
    expect(menu_items.get("Beenden"), [("Press", ";;Esc")], "menu item Beenden and its key")
    expect(menu_items.get("Informationen"), [("Press", ";;Strg+I")],
           "menu item Informationen and its key")
    expect(menu_items.get("Neu starten"), [("Press", "")], "menu item Neu starten")
    hinted = [name for name in menu_items if "\t" in name]
    expect(hinted, [], "menu items named with their hint")


# The catalogue a11y.sh writes: abbreviation, description.
ROWS = [("CPU", "Hauptprozessor"), ("CPU-Cache", "Zwischenspeicher des Prozessors"),
        ("GPU", "Grafikprozessor"), ("RAM", "Arbeitsspeicher"), ("ROM", "Festwertspeicher")]


def check_search():
    frame = main_window()
    field = find(frame, pyatspi.ROLE_TEXT)
    table = find(frame, pyatspi.ROLE_TABLE).queryTable()
    bar = find(frame, pyatspi.ROLE_STATUS_BAR)
    status = list(children(bar))[0]
    wait_for("the search field has no focus", lambda: has_state(field, pyatspi.STATE_FOCUSED))

    heard = []

    def listen(event):
        kind = "description" if event.type.endswith("description") else "name"
        # The new text comes with the event: what a screen reader speaks.
        heard.append((kind, event.source, event.any_data))

    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-description",
                                           "object:property-change:accessible-name")
    pump(0.5)
    # Each key is one search; the text after it, and what a screen reader must then hear.
    steps = [("g", "g", "1 Treffer"), ("BackSpace", "", "Kein Treffer"), ("c", "c", "2 Treffer"),
             ("p", "cp", "2 Treffer"), ("u", "cpu", "2 Treffer"), ("x", "cpux", "Kein Treffer"),
             ("BackSpace", "cpu", "2 Treffer")]
    for keyname, text, spoken in steps:
        del heard[:]
        key(keyname)
        def said(kind, source):
            return [data for k, s, data in heard if k == kind and s == source]

        wait_for(f"no announcement after {text!r}", lambda: said("description", field))
        pump(0.7)  # a second announcement would come with the same search
        expect(said("description", field), [spoken],
               f"announcements on the search field after typing {text!r}")
        expect(field.description, spoken, f"description of the search field after {text!r}")
        expect(said("name", status), ["Status: Suchen", "Status: Fertig"],
               f"name changes of status field 0 with {text!r}")
        expect(status.name, "Status: Fertig", f"name of status field 0 after {text!r}")
        if text == "cpu" and keyname == "u":
            cells = {str(data) for kind, source, data in heard
                     if kind == "description" and source != field}
            for row, (abbreviation, _) in enumerate(ROWS):
                want = "Treffer" if abbreviation.startswith("CPU") else ""
                for column in range(2):
                    cell = table.getAccessibleAt(row, column)
                    expect(cell.description, want,
                           f"description of cell {row},{column} ({cell.name!r}) after 'cpu'")
            # Qt says nothing of a model's changed data; the layer tells of the cells in view.
            expect(cells, {"Treffer", ""}, "descriptions told by the cells in view with 'cpu'")
    pyatspi.Registry.deregisterEventListener(listen,
                                             "object:property-change:accessible-description",
                                             "object:property-change:accessible-name")


def check_info(homepage, tree_file):
    frame = main_window()
    items = [n for n in find_all(frame, pyatspi.ROLE_MENU_ITEM) if n.name == "Informationen"]
    if not items:
        fail("no menu item Informationen")
    items[0].queryAction().doAction(0)
    dialog = window(pyatspi.ROLE_DIALOG, "Informationen")
    print("ok: the information window is a dialog named 'Informationen'")
    wait_for("the information window is not modal", lambda: has_state(dialog, pyatspi.STATE_MODAL))
    print("ok: the information window is modal")
    texts = [node.name for node in find_all(dialog, pyatspi.ROLE_LABEL)]
    for prefix in ("Programm:\t\tTarvisto", "Version:\t\t\t", "Sprache:\t\tDeutsch",
                   "Kompilierung:\t\t", "Hersteller:\t\tVelquist", "Programmierbeginn:\t08.07.2007",
                   "Homepage:", "E-Mail-Adresse:"):
        if not any(t.startswith(prefix) for t in texts):
            fail(f"no text {prefix!r} in the information window, only {texts!r}")
    print(f"ok: the information window's {len(texts)} texts are labels with their text")
    links = find_all(dialog, pyatspi.ROLE_LINK)
    expect(len(links), 2, "number of links")
    names = [link.name for link in links]
    if homepage not in names:
        fail(f"no link named {homepage!r} among {names!r}")
    for link in links:
        expect(actions(link), [("Press", "")], f"actions of the link {link.name!r}")
        expect(has_state(link, pyatspi.STATE_FOCUSABLE), True, f"link {link.name!r} focusable")
    button = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Schließen")
    wait_for("'Schließen' has no focus", lambda: has_state(button, pyatspi.STATE_FOCUSED))
    print("ok: 'Schließen' has the focus")
    with open(tree_file, "w", encoding="utf-8") as out:
        dump(dialog, out)
    links[names.index(homepage)].queryAction().doAction(0)
    print("ok: pressed the homepage link through its action")


def write_tree(path):
    with open(path, "w", encoding="utf-8") as out:
        for top in children(application()):
            dump(top, out)
    print(f"ok: tree written to {path}")


MAIN_TITLE = None

if __name__ == "__main__":
    if len(sys.argv) < 3:
        fail(__doc__)
    MAIN_TITLE = sys.argv[1]
    command = sys.argv[2]
    if command == "tree":
        write_tree(sys.argv[3])
    elif command == "main":
        check_main()
    elif command == "search":
        check_search()
    elif command == "info":
        check_info(sys.argv[3], sys.argv[4])
    else:
        fail(__doc__)
