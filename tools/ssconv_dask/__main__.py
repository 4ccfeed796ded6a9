"""python3 -m ssconv_dask: ssconv batches over a Dask cluster.

    python3 -m ssconv_dask --local 4 --out-dir out --recursive in/
    python3 -m ssconv_dask --scheduler tcp://scheduler:8786 --out-dir /share/out /share/in
"""

import argparse
import collections
import sys

from .core import convert


def main(argv=None) -> int:
    p = argparse.ArgumentParser(prog="ssconv_dask", description="Convert spreadsheet files with ssconv on a Dask cluster.")
    p.add_argument("inputs", nargs="+", help="files and folders, on storage every worker sees")
    p.add_argument("--out-dir", required=True, help="output folder, on storage every worker sees")
    where = p.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running scheduler (tcp://host:8786)")
    where.add_argument("--local", type=int, metavar="N", help="a local cluster of N worker processes (default)")
    p.add_argument("--ssconv", default="ssconv", help="the ssconv program on the workers")
    p.add_argument("--to", default="csv", help="output format")
    p.add_argument("--recursive", action="store_true")
    p.add_argument("--jobs", type=int, default=1, help="ssconv --jobs of each shard")
    p.add_argument("--shard-size", type=int)
    p.add_argument("--timeout", type=float)
    p.add_argument("--max-memory", type=int)
    p.add_argument("--retries", type=int, default=3)
    p.add_argument("--report", help="the merged JSON-lines report")
    p.add_argument("--option", action="append", default=[], help="another ssconv option, such as --option=--raw")
    a = p.parse_args(argv)

    from distributed import Client, LocalCluster

    cluster = None
    if a.scheduler:
        client = Client(a.scheduler)
    else:
        cluster = LocalCluster(n_workers=a.local or 4, threads_per_worker=1, processes=True)
        client = Client(cluster)
    try:
        stats = {}
        records = convert(client, a.inputs, a.out_dir, ssconv=a.ssconv, to=a.to, recursive=a.recursive,
                          options=a.option, shard_size=a.shard_size, jobs=a.jobs, timeout=a.timeout,
                          max_memory=a.max_memory, retries=a.retries, report=a.report, stats=stats)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    by = collections.Counter(r["status"] for r in records)
    failed = sum(n for s, n in by.items() if s not in ("converted", "skipped"))
    print("ssconv_dask: %d inputs in %d shards (%d run again): %s" % (
        len(records), stats.get("shards", 0), stats.get("resubmitted", 0),
        ", ".join("%d %s" % (n, s) for s, n in sorted(by.items()))), file=sys.stderr)
    return 0 if failed == 0 else 7


if __name__ == "__main__":
    sys.exit(main())
