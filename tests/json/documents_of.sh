#!/bin/sh
# Every document held against its file by the checker (check_documents.py and
# its arguments): files written into a fresh directory, then their documents.
#   documents_of.sh fixtures DIR WRITER SAMPLE CHECKER...   the fixtures and the sample
#   documents_of.sh hostile DIR WRITER CHECKER...           the hostile inputs, every 20th also from a pipe
#   documents_of.sh ffmpeg DIR CHECKER...                   files that ffmpeg makes (77: no ffmpeg)
set -u
kind=$1 dir=$2
shift 2
rm -rf "$dir" && mkdir -p "$dir" || exit 1
case $kind in
  fixtures)
    writer=$1 sample=$2
    shift 2
    "$writer" "$dir" || exit 1
    exec "$@" "$dir"/*.avi "$sample"
    ;;
  hostile)
    writer=$1
    shift
    "$writer" --hostile "$dir" || exit 1
    exec "$@" --pipe-every 20 "$dir"/*.avi
    ;;
  ffmpeg)
    # The files are large: they go when the check is done.
    "$@" --ffmpeg "$dir"
    status=$?
    rm -rf "$dir"
    exit $status
    ;;
  *)
    echo "documents_of.sh: no kind of files named $kind" >&2
    exit 2
    ;;
esac
