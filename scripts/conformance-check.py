#!/usr/bin/env python3
"""Runs the conformance cases the engine is known to pass, and fails when one of them no longer does:
the list (one case name a line, '#' comments) grows as cases pass. --kind trace (the default) runs the
ActionScript cases (cases/, with run.py); --kind visual the rendered ones (visual/, with visual.py).

usage: conformance-check.py --tool MVRENDER --list PASSING.txt --conformance DIR [--kind trace|visual]
                            [--update] [--jobs N]

--update runs every case instead and rewrites the list with all that pass (review the change before
committing it). Exits 77 (skipped) when the conformance folder is not there."""
import argparse, os, subprocess, sys, tempfile

def read_list(path):
    with open(path) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith('#')]

def run(runner, tool, cases_dir, jobs, names=None, parallel=True):
    with tempfile.TemporaryDirectory() as scratch:
        if names is not None:
            chosen = os.path.join(scratch, 'cases')
            os.mkdir(chosen)
            for name in names:
                source = os.path.join(cases_dir, name)
                if os.path.isdir(source):
                    os.symlink(source, os.path.join(chosen, name))
            cases_dir = chosen
        out = os.path.join(scratch, 'results.tsv')
        command = [sys.executable, runner, '--tool', tool, '--cases', cases_dir, '--out', out]
        if parallel:
            command += ['--jobs', str(jobs)]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            rows = [line.rstrip('\n').split('\t') for line in f]
    return {row[0]: (row[1] == 'pass', row[2] if len(row) > 2 else '') for row in rows}

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--tool', required=True)
    ap.add_argument('--list', required=True)
    ap.add_argument('--conformance', required=True)
    ap.add_argument('--kind', choices=['trace', 'visual'], default='trace')
    ap.add_argument('--update', action='store_true')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()
    visual = a.kind == 'visual'
    runner = os.path.join(a.conformance, 'visual.py' if visual else 'run.py')
    cases_dir = os.path.join(a.conformance, 'visual' if visual else 'cases')
    if not os.path.isfile(runner) or not os.path.isdir(cases_dir):
        print(f'conformance-check: no conformance cases in {a.conformance}; skipped')
        return 77
    listed = read_list(a.list)
    if a.update:
        results = run(runner, a.tool, cases_dir, a.jobs, parallel=not visual)
        passing = sorted(name for name, (ok, _) in results.items() if ok)
        header = [line for line in open(a.list) if line.startswith('#')]
        with open(a.list, 'w') as f:
            f.writelines(header)
            f.writelines(name + '\n' for name in passing)
        gained = sorted(set(passing) - set(listed))
        lost = sorted(set(listed) - set(passing))
        print(f'conformance-check: {len(passing)} of {len(results)} pass; new: {len(gained)}, lost: {len(lost)}')
        for name in lost:
            print(f'  lost {name}: {results.get(name, (False, "missing"))[1]}')
        return 0
    missing = [name for name in listed if not os.path.isdir(os.path.join(cases_dir, name))]
    results = run(runner, a.tool, cases_dir, a.jobs, listed, parallel=not visual)
    broken = [name for name in listed if name not in missing and not results.get(name, (False, ''))[0]]
    for name in missing:
        print(f'conformance-check: {name}: no such case')
    for name in broken:
        print(f'conformance-check: {name} passed before and fails now {results.get(name, (False, ""))[1]}')
    print(f'conformance-check: {len(listed) - len(broken) - len(missing)} of {len(listed)} listed cases pass')
    return 1 if broken or missing else 0

if __name__ == '__main__':
    sys.exit(main())
