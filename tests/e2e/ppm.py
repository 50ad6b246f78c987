# SPDX-License-Identifier: GPL-3.0-or-later
"""The screenshots' pictures as the tests read them: an 8-bit binary PPM (convert ... ppm:-)."""


def read_ppm(data):
    """(width, height, pixel bytes) of a P6 picture: magic, width, height, maximum, each
    separated by white space, comments allowed."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("expected an 8-bit binary PPM (P6)")
    return int(fields[1]), int(fields[2]), data[pos + 1 :]
