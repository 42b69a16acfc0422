#!/usr/bin/env python3
"""Checks `vornelix --json` documents with parsers that are not the program's.

    check_documents.py VORNELIX SCHEMA [--pipe-every N] FILE...
    check_documents.py VORNELIX SCHEMA --ffmpeg WORKDIR

Each file's document is parsed by Python's json, validated against the JSON
Schema, and held against the file's bytes: every chunk's id, size and type
stand at its offset, every chunk lies within its parent, siblings follow one
another, a chunk the file does not hold whole is marked and its finding told, the
warnings stand in offset order and the verdict is theirs, and the size is the
file's. Every Nth file (every file by default) is also read
from a pipe, which must give the same document. With --ffmpeg the files are
made by ffmpeg first and their streams are compared with ffprobe's.
"""
import json
import os
import shutil
import struct
import subprocess
import sys

import jsonschema


def fail(name, what):
    raise SystemExit(f"{name}: {what}")


def raw(text):
    """A string of the document as the bytes it stands for: one code point a byte."""
    return text.encode("latin-1")


def check_chunks(name, data, chunks, start, end, warned, outer=(), list_end=float("inf")):
    """`warned`: the offsets of each code's warnings; `outer`: the offsets of
    the lists that hold these chunks; `list_end`: where their list ends by the
    lengths of it and the lists around it, whatever the file holds."""
    at = start
    for chunk in chunks:
        offset, size = chunk["offset"], chunk["size"]
        if offset < at or offset + 8 > end:
            fail(name, f"chunk at {offset} stands outside {at}..{end}")
        if data[offset:offset + 4] != raw(chunk["id"]):
            fail(name, f"the bytes at {offset} are not the id {chunk['id']!r}")
        if struct.unpack_from("<I", data, offset + 4)[0] != size:
            fail(name, f"the size at {offset + 4} is not {size}")
        declared_end = offset + 8 + size
        held_end = min(declared_end, end, len(data))
        if "missing" in chunk:
            # Past its list: told at the chunk; past the file: told once, at
            # the outermost chunk that runs past it.
            past_list = declared_end > list_end
            told = (offset in warned.get("chunk-past-parent", ()) if past_list else
                    any(o in warned.get("chunk-past-end", ()) for o in (*outer, offset)))
            # After the last RIFF the findings see trailing data, not chunks.
            if not outer and chunk["id"] != "RIFF":
                told = told or any(o <= offset for o in warned.get("trailing-data", ()))
            # A file that is no AVI is judged no further; after a missing pad
            # byte the findings read the headers a byte before the document's.
            told = told or "not-avi" in warned or "not-riff" in warned
            told = told or any(o < offset for o in warned.get("pad-missing", ()))
            if chunk["missing"] <= 0 or not told:
                fail(name, f"chunk at {offset}: a missing count without its finding")
        elif declared_end > min(end, len(data)):
            fail(name, f"chunk at {offset} runs past its list or the file unmarked")
        if "type" in chunk and data[offset + 8:offset + 12] != raw(chunk["type"]):
            fail(name, f"the bytes at {offset + 8} are not the type {chunk['type']!r}")
        if "chunks" in chunk:
            check_chunks(name, data, chunk["chunks"], offset + 12, held_end, warned, (*outer, offset),
                         min(declared_end, list_end))
        at = declared_end + (size & 1) if declared_end <= end else end


def run_json(vornelix, files):
    documents = []
    for i in range(0, len(files), 400):
        batch = files[i:i + 400]
        run = subprocess.run([vornelix, "--json", *batch], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=600)
        if run.returncode != 0:
            fail(batch[0], f"status {run.returncode}: {run.stderr.decode(errors='replace')}")
        lines = run.stdout.split(b"\n")
        if lines[-1] != b"" or len(lines) != len(batch) + 1:
            fail(batch[0], f"{len(lines) - 1} lines for {len(batch)} files")
        documents += lines[:-1]
    return documents


def check_files(vornelix, schema, files, pipe_every=1):
    validator = jsonschema.Draft202012Validator(schema)
    parsed = {}
    for path, line in zip(files, run_json(vornelix, files)):
        document = json.loads(line.decode("utf-8"))
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        if error is not None:
            fail(path, f"not valid against the schema: {error.message} at {list(error.absolute_path)}")
        with open(path, "rb") as f:
            data = f.read()
        if document["file"] != path or document["size"] != len(data):
            fail(path, "the file's name or size is not its own")
        warned = {}
        for w in document["warnings"]:
            warned.setdefault(w["code"], set()).add(w["offset"])
        check_chunks(path, data, document["chunks"], 0, len(data), warned)
        # The verdict is the warnings': sound when none is an error or a warning.
        defects = any(w["severity"] in ("error", "warning") for w in document["warnings"])
        if "error" not in document and document["verdict"] != ("defects" if defects else "sound"):
            fail(path, f"the verdict {document['verdict']!r} is not the warnings'")
        if document["warnings"] != sorted(document["warnings"], key=lambda w: w["offset"]):
            fail(path, "the warnings are not in offset order")
        parsed[path] = document
    for i, path in enumerate(files):
        if i % pipe_every:
            continue
        # A pipe: cat's, so that the program cannot see the file behind it.
        cat = subprocess.Popen(["cat", path], stdout=subprocess.PIPE)
        run = subprocess.run([vornelix, "--json", "/dev/stdin"], stdin=cat.stdout,
                             stdout=subprocess.PIPE, timeout=600)
        cat.wait()
        piped = json.loads(run.stdout)
        piped["file"] = path
        if piped != parsed[path]:
            fail(path, "a pipe gives another document than the file")
    return parsed


def walk(chunks):
    for chunk in chunks:
        yield chunk
        yield from walk(chunk.get("chunks", []))


def make_ffmpeg_files(work):
    lavfi = ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-f", "lavfi",
             "-i", "sine=frequency=440:sample_rate=22050", "-f", "lavfi",
             "-i", "sine=frequency=660:sample_rate=44100"]
    made = {
        "video.avi": ["-map", "0:v", "-c:v", "mpeg4"],
        "video-pcm.avi": ["-map", "0:v", "-map", "1:a", "-c:v", "mjpeg", "-c:a", "pcm_s16le"],
        "video-mp3.avi": ["-map", "0:v", "-map", "1:a", "-c:v", "mpeg4", "-c:a", "libmp3lame"],
        "streams-named.avi": ["-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "rawvideo",
                              "-pix_fmt", "bgr24", "-c:a:0", "pcm_u8", "-c:a:1", "pcm_s16le",
                              "-ac:a:1", "2", "-metadata", "title=Caf\u00e9 clip",
                              "-metadata", "comment=two tongues",
                              "-metadata:s:a:0", "title=English",
                              "-metadata:s:a:1", "title=Fran\u00e7ais"],
    }
    files = []
    for name, args in made.items():
        path = os.path.join(work, name)
        subprocess.run(["ffmpeg", "-v", "error", "-y", *lavfi, "-t", "1", *args, path], check=True)
        files.append(path)
    # OpenDML: past 1 GiB ffmpeg writes indx, ix00 and an AVIX; its frames of
    # zeros are then made holes, so the file costs little disk.
    path = os.path.join(work, "opendml.avi")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "color=black:size=1280x720:rate=25", "-t", "16", "-c:v", "rawvideo",
                    "-pix_fmt", "bgr24", path], check=True)
    subprocess.run(["fallocate", "--dig-holes", path], check=False)
    files.append(path)
    return files


def cross_check_ffprobe(path, document):
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_streams", "-of", "json", path],
        stdout=subprocess.PIPE, check=True).stdout)["streams"]
    # The stream lists of the first RIFF's hdrl, in order.
    hdrl = next(c for c in document["chunks"][0]["chunks"] if c.get("type") == "hdrl")
    streams = [c for c in hdrl["chunks"] if c.get("type") == "strl"]
    if len(streams) != len(probe):
        fail(path, f"{len(streams)} stream lists, ffprobe sees {len(probe)} streams")
    for strl, stream in zip(streams, probe):
        by_id = {c["id"]: c for c in strl["chunks"]}
        strh, strf = by_id["strh"]["fields"], by_id["strf"]["fields"]
        tag = int(stream["codec_tag"], 16).to_bytes(4, "little")
        if stream["codec_type"] == "video":
            checks = [(strh["fccType"], "vids"), (raw(strf["biCompression"]), tag),
                      (strf["biWidth"], stream["width"]), (abs(strf["biHeight"]), stream["height"])]
        else:
            checks = [(strh["fccType"], "auds"), (strf["wFormatTag"], int(stream["codec_tag"], 16)),
                      (strf["nSamplesPerSec"], int(stream["sample_rate"])),
                      (strf["nChannels"], stream["channels"])]
            if stream.get("bits_per_sample"):
                checks.append((strf["wBitsPerSample"], stream["bits_per_sample"]))
            title = stream.get("tags", {}).get("title")
            if title is not None:
                checks.append((by_id["strn"]["text"], title))
        for ours, theirs in checks:
            if ours != theirs:
                fail(path, f"stream {stream['index']}: {ours!r} where ffprobe has {theirs!r}")


def main(argv):
    vornelix, schema_path, rest = argv[1], argv[2], argv[3:]
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    if rest[:1] == ["--ffmpeg"]:
        if not (shutil.which("ffmpeg") and shutil.which("ffprobe")):
            # A build without ffmpeg (a package build's chroot): nothing to compare with.
            print("ffmpeg and ffprobe are not installed: skipped")
            return 77
        files = make_ffmpeg_files(rest[1])
        documents = check_files(vornelix, schema, files)
        for path in files:
            cross_check_ffprobe(path, documents[path])
        named = documents[files[3]]
        info = next(c for c in walk(named["chunks"]) if c.get("type") == "INFO")
        texts = {c["id"]: c["text"] for c in info["chunks"]}
        if texts.get("INAM") != "Caf\u00e9 clip" or texts.get("ICMT") != "two tongues":
            fail(files[3], f"the INFO list holds {texts}")
        opendml = documents[files[4]]
        ids = {c["id"] for c in walk(opendml["chunks"])} | {c.get("type") for c in walk(opendml["chunks"])}
        for wanted in ("indx", "ix00", "dmlh", "AVIX"):
            if wanted not in ids:
                fail(files[4], f"no {wanted}")
        print(f"{len(files)} ffmpeg files checked")
        return
    pipe_every = 1
    if rest[:1] == ["--pipe-every"]:
        pipe_every, rest = int(rest[1]), rest[2:]
    check_files(vornelix, schema, rest, pipe_every)
    print(f"{len(rest)} documents checked")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
