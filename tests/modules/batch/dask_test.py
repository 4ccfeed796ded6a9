"""The Dask module on a local cluster of 4 worker processes over 2,000 small files: once
undisturbed, once with a worker killed while it converts a shard. Each time the merged report
holds every input exactly once and the outputs equal a local ssconv batch's.
Run by ctest as: python3 dask_test.py SSCONV (exit 77: skipped, Dask is not installed)."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

try:
    import dask
    from distributed import Client, LocalCluster
except ImportError:
    print("skipped: Dask distributed is not installed (python3-distributed)")
    sys.exit(77)

import ssconv_dask


def tree(root):
    """Relative path -> bytes of every file under root, hidden ones too."""
    files = {}
    for folder, _, names in os.walk(root):
        for n in names:
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = f.read()
    return files


def settled(root, seconds=20):
    """Waits until no spool file of a stray worker process is left under root."""
    end = time.time() + seconds
    while time.time() < end:
        if not any(n.startswith(".ssconv-") for _, _, names in os.walk(root) for n in names):
            return
        time.sleep(0.2)


def check(records, listed, out, ref, label):
    inputs = [r["input"] for r in records]
    assert len(inputs) == len(set(inputs)), "%s: an input reported twice" % label
    assert sorted(inputs) == sorted(p for p, _ in listed), "%s: inputs missing from the report" % label
    bad = [r for r in records if r["status"] != "converted"]
    assert not bad, "%s: not converted: %s" % (label, bad[:3])
    assert all(r["format"] == "csv" and r["cells"] > 0 and os.path.exists(r["output"]) for r in records), label
    settled(out)
    got, want = tree(out), tree(ref)
    assert sorted(got) == sorted(want), "%s: output files differ from the local batch's" % label
    assert got == want, "%s: output contents differ from the local batch's" % label


def main():
    ssconv = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="ssconv-dask-test-")
    try:
        src = os.path.join(work, "in")
        for i in range(2000):
            folder = os.path.join(src, "part%d" % (i % 3), "deep" if i % 5 == 0 else "")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "f%04d.csv" % i), "w", newline="") as f:
                f.write("name,value\r\n")
                for r in range(4):
                    f.write("row %d of %d,%d.5\r\n" % (r, i, i * r))
        ref = os.path.join(work, "ref")
        local = subprocess.run([ssconv, "--quiet", "--recursive", "--out-dir", ref, src], capture_output=True, text=True)
        assert local.returncode == 0, local.stderr
        listed = ssconv_dask.list_inputs([src], ssconv_dask.core.reader_extensions(ssconv), recursive=True)
        assert len(listed) == 2000

        # A worker that dies with its shard fails the shard at once, so the module resubmits it.
        dask.config.set({"distributed.scheduler.allowed-failures": 0})
        with LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None,
                          silence_logs=40) as cluster, Client(cluster) as client:
            out1 = os.path.join(work, "out1")
            stats = {}
            records = ssconv_dask.convert(client, [src], out1, ssconv=ssconv, recursive=True, shard_size=25,
                                          report=os.path.join(work, "r1.jsonl"), stats=stats)
            check(records, listed, out1, ref, "undisturbed")
            assert stats["resubmitted"] == 0, stats
            with open(os.path.join(work, "r1.jsonl")) as f:
                assert sum(1 for _ in f) == 2000

            out2 = os.path.join(work, "out2")
            result, stats2 = {}, {}

            def run():
                result["records"] = ssconv_dask.convert(client, [src], out2, ssconv=ssconv, recursive=True,
                                                        shard_size=25, stats=stats2)

            t = threading.Thread(target=run)
            t.start()
            # Kill a worker while it converts a shard, once a fifth of the files are done.
            killed = None
            deadline = time.time() + 60
            while killed is None and time.time() < deadline and t.is_alive():
                done = sum(len(n) for _, _, n in os.walk(out2)) if os.path.isdir(out2) else 0
                busy = [w for w, keys in client.processing().items() if keys]
                if done >= 400 and busy:
                    pid = client.run(os.getpid, workers=[busy[0]])[busy[0]]
                    os.kill(pid, signal.SIGKILL)
                    killed = pid
                time.sleep(0.05)
            t.join(120)
            assert not t.is_alive(), "the run with a killed worker did not end"
            assert killed is not None, "no worker was killed while busy"
            check(result["records"], listed, out2, ref, "worker killed")
            assert stats2["resubmitted"] >= 1, stats2
            print("ok: %d inputs, %d shards, %d resubmitted after the kill" % (
                len(result["records"]), stats2["shards"], stats2["resubmitted"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
