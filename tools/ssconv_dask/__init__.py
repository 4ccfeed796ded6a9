"""Conversions with ssconv past one machine, on Dask distributed.

The inputs (files, or folders walked as ssconv walks them) are cut into shards; each shard is
one ``ssconv --out-dir`` batch run on a worker of the cluster, on storage every worker sees.
A shard whose worker died is run again elsewhere; the JSON-lines reports of the shards are
merged into one that holds every input exactly once.

    from distributed import Client, LocalCluster
    import ssconv_dask
    with LocalCluster(n_workers=4, threads_per_worker=1) as cluster, Client(cluster) as client:
        records = ssconv_dask.convert(client, ["/data/in"], "/data/out", recursive=True)
"""

from .core import Shard, convert, list_inputs, make_shards, run_shard, write_report

__all__ = ["Shard", "convert", "list_inputs", "make_shards", "run_shard", "write_report"]
