"""Listing, sharding, running and merging: the parts of a distributed ssconv batch."""

import json
import os
import re
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from typing import Dict, Iterable, List, Optional, Sequence, Tuple


@dataclass
class Shard:
    """Inputs that share one output folder, converted by one ssconv batch."""

    key: str                 # a name of the shard, unique in the run
    out_dir: str             # the folder the outputs go to
    inputs: List[str] = field(default_factory=list)


def reader_extensions(ssconv: str) -> List[str]:
    """The extensions ssconv's readers are named by, from its --help text."""
    text = subprocess.run([ssconv, "--help"], capture_output=True, text=True, check=True).stdout
    section = text.split("input formats:", 1)[-1].split("output formats:", 1)[0]
    return sorted(set(re.findall(r"(\.[A-Za-z0-9]+)(?=[ )])", section)))


def list_inputs(inputs: Sequence[str], extensions: Iterable[str], recursive: bool = False,
                skip: Optional[str] = None) -> List[Tuple[str, str]]:
    """(path, folder relative to its root) of every input, as ssconv's batch lists them: a file
    as given, a folder's files whose extension a reader names (hidden names left out), its
    subfolders with ``recursive``; ``skip`` is a folder left out of the walk (the output)."""
    exts = {e.lower() for e in extensions}
    skip_real = os.path.realpath(skip) if skip else None
    found: List[Tuple[str, str]] = []

    def walk(folder: str, rel: str) -> None:
        for name in sorted(os.listdir(folder)):
            if name.startswith("."):
                continue
            path = os.path.join(folder, name)
            if os.path.isdir(path):
                if recursive and os.path.realpath(path) != skip_real:
                    walk(path, os.path.join(rel, name))
            elif os.path.splitext(name)[1].lower() in exts:
                found.append((path, rel))

    for given in inputs:
        given = given.rstrip("/") or "/"
        if os.path.isdir(given):
            walk(given, "")
        else:
            found.append((given, ""))
    return found


def make_shards(listed: Sequence[Tuple[str, str]], out_dir: str, shard_size: int) -> List[Shard]:
    """Shards of at most ``shard_size`` inputs (more when a name's stem would be split: inputs
    that give the same output name stay in one shard, where ssconv tells them apart)."""
    by_folder: Dict[str, List[str]] = {}
    for path, rel in listed:
        by_folder.setdefault(rel, []).append(path)
    shards: List[Shard] = []
    for rel, paths in by_folder.items():
        target = os.path.join(out_dir, rel) if rel else out_dir
        current: List[str] = []
        last_stem = None
        for path in paths:
            stem = os.path.splitext(os.path.basename(path))[0]
            if len(current) >= shard_size and stem != last_stem:
                shards.append(Shard("shard-%d" % len(shards), target, current))
                current = []
            current.append(path)
            last_stem = stem
        if current:
            shards.append(Shard("shard-%d" % len(shards), target, current))
    return shards


def run_shard(shard: Shard, ssconv: str, to: str, options: Sequence[str], jobs: int,
              timeout: Optional[float], max_memory: Optional[int]) -> List[dict]:
    """Runs one shard's batch where it is called (on a worker) and returns its report's records."""
    os.makedirs(shard.out_dir, exist_ok=True)
    fd, report = tempfile.mkstemp(prefix="ssconv-dask-", suffix=".jsonl")
    os.close(fd)
    try:
        cmd = [ssconv, "--quiet", "--to", to, "--jobs", str(jobs), "--report", report, "--out-dir", shard.out_dir]
        if timeout:
            cmd += ["--timeout", str(timeout)]
        if max_memory:
            cmd += ["--max-memory", str(max_memory)]
        cmd += list(options) + ["--"] + list(shard.inputs)
        done = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, errors="replace")
        if done.returncode not in (0, 7):
            raise RuntimeError("ssconv ended with status %d on %s: %s" % (done.returncode, shard.key,
                                                                         done.stderr.strip()[-500:]))
        with open(report, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    finally:
        os.unlink(report)


def _lost(path: str, why: str) -> dict:
    return {"input": path, "output": None, "format": None, "status": "lost", "exit": -1, "message": why,
            "cells": 0, "replaced": 0, "seconds": 0.0, "peak_memory_kb": 0}


def convert(client, inputs: Sequence[str], out_dir: str, *, ssconv: str = "ssconv", to: str = "csv",
            recursive: bool = False, options: Sequence[str] = (), shard_size: Optional[int] = None,
            jobs: int = 1, timeout: Optional[float] = None, max_memory: Optional[int] = None,
            retries: int = 3, report: Optional[str] = None, stats: Optional[dict] = None) -> List[dict]:
    """Converts ``inputs`` (files and folders on storage every worker sees) into ``out_dir`` on
    the cluster of ``client``. Each shard runs ``ssconv --jobs jobs``; one that fails (its
    worker died, ssconv could not run) is submitted again, ``retries`` times at most, and its
    inputs are reported "lost" after that. Returns one record per input, in input order, as
    ssconv's --report writes them; ``report`` names a JSON-lines file to write them to too."""
    from distributed import as_completed

    ssconv = os.path.abspath(ssconv) if os.path.sep in ssconv else ssconv
    listed = list_inputs(inputs, reader_extensions(ssconv), recursive, skip=out_dir)
    workers = max(1, len(client.scheduler_info().get("workers", {})))
    if shard_size is None:
        shard_size = max(1, min(500, -(-len(listed) // (workers * 4))))
    shards = {s.key: s for s in make_shards(listed, out_dir, shard_size)}
    attempts = {key: 0 for key in shards}
    counts = {"shards": len(shards), "resubmitted": 0, "lost_shards": 0}

    def submit(key: str):
        attempts[key] += 1
        future = client.submit(run_shard, shards[key], ssconv, to, list(options), jobs, timeout, max_memory,
                               key="%s-%s-%d-%d" % (key, os.getpid(), int(time.time() * 1e6), attempts[key]),
                               pure=False, retries=0)
        owner[future.key] = key
        return future

    owner: Dict[str, str] = {}
    records: Dict[str, dict] = {}
    pending = as_completed([submit(k) for k in shards])
    for future in pending:
        key = owner[future.key]
        try:
            for record in future.result():
                records[record["input"]] = record
        except Exception as e:  # the worker died, or the shard could not run there
            if attempts[key] <= retries:
                counts["resubmitted"] += 1
                pending.add(submit(key))
            else:
                counts["lost_shards"] += 1
                for path in shards[key].inputs:
                    records.setdefault(path, _lost(path, "the shard failed %d times: %s" % (attempts[key], e)))
        finally:
            future.release()
    merged = [records.get(path) or _lost(path, "no report for this input") for path, _ in listed]
    if stats is not None:
        stats.update(counts)
    if report:
        write_report(merged, report)
    return merged


def write_report(records: Sequence[dict], path: str) -> None:
    """Writes records as JSON lines, one per input."""
    with open(path, "w", encoding="utf-8") as f:
        for r in records:
            f.write(json.dumps(r, ensure_ascii=False) + "\n")
