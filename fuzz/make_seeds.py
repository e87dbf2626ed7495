#!/usr/bin/env python3
"""Seeds for the fuzzers: short files made by the reference tools, as whole WAVE files
for the RIFF reader and as the header fields plus data each decoder fuzzer reads."""
import os
import struct
import subprocess
import sys


def chunks(data):
    position = 12
    while position + 8 <= len(data):
        name, length = struct.unpack_from('<4sI', data, position)
        yield name, data[position + 8:position + 8 + length]
        position += 8 + length + (length & 1)


def make(folder, name, command):
    path = os.path.join(folder, name)
    subprocess.run(command.format(out=path), shell=True, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(path, 'rb') as f:
        return f.read()


def main(out):
    riff = os.path.join(out, 'RiffReaderFuzz')
    for folder in ('RiffReaderFuzz', 'ImaAdpcmFuzz', 'MsAdpcmFuzz', 'Gsm610Fuzz', 'OpenPathFuzz'):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    tone = 'sox -n -r 8000 -c {channels} {options} {{out}} synth 0.1 sine 440'
    files = {
        'pcm16.wav': tone.format(channels=2, options='-b 16'),
        'pcm24.wav': tone.format(channels=1, options='-b 24'),
        'float.wav': tone.format(channels=1, options='-e floating-point -b 32'),
        'alaw.wav': tone.format(channels=2, options='-e a-law'),
        'ulaw.wav': tone.format(channels=1, options='-e u-law'),
        'ima.wav': tone.format(channels=2, options='-e ima-adpcm'),
        'ms.wav': tone.format(channels=2, options='-e ms-adpcm'),
        'gsm.wav': tone.format(channels=1, options='-e gsm-full-rate'),
        'mp3.wav': 'ffmpeg -v quiet -y -f lavfi -i sine=d=0.2:r=22050 -c:a libmp3lame -b:a 32k {out}',
    }
    for name, command in files.items():
        data = make(riff, name, command)
        parts = dict(chunks(data))
        fmt, body = parts[b'fmt '], parts[b'data']
        channels, block_align = struct.unpack_from('<H', fmt, 2)[0], struct.unpack_from('<H', fmt, 12)[0]
        extra = fmt[18:]
        if name == 'ima.wav':
            seed = bytes([channels]) + struct.pack('<H', block_align) + extra[:2] + body
            open(os.path.join(out, 'ImaAdpcmFuzz', 'ima'), 'wb').write(seed)
        elif name == 'ms.wav':
            seed = bytes([channels]) + struct.pack('<H', block_align) + extra + body
            open(os.path.join(out, 'MsAdpcmFuzz', 'ms'), 'wb').write(seed)
        elif name == 'gsm.wav':
            open(os.path.join(out, 'Gsm610Fuzz', 'gsm'), 'wb').write(body)
    open_path_seeds(out)


# The extensions in the order of the format table: the open-path fuzzer reads the first
# byte of its input as an index into them.
EXTENSIONS = ['.wav', '.mp3', '.ogg', '.ape', '.flac', '.wma', '.wm', '.wv', '.tta', '.mpc', '.ofr', '.avi',
              '.ac3', '.mpg', '.mpeg', '.mp2']


def open_path_seeds(out):
    tone = os.path.join(out, 'tone.wav')
    subprocess.run(['sox', '-n', '-r', '8000', '-c', '2', '-b', '16', tone, 'synth', '0.3', 'sine', '440'], check=True)
    ffmpeg = 'ffmpeg -v quiet -y -i TONE '
    tools = {
        '.wav': 'cp TONE OUT',
        '.mp3': 'lame --quiet -b 32 TONE OUT',
        '.ogg': 'oggenc -Q -q 0 -o OUT TONE',
        '.flac': 'flac -s -o OUT TONE',
        '.wma': ffmpeg + '-c:a wmav2 -b:a 32k OUT',
        '.wv': 'wavpack -q TONE -o OUT',
        '.ape': 'java -jar /usr/share/java/jmac.jar c2 TONE OUT',
        '.tta': ffmpeg + 'OUT',
        '.mpc': 'sox TONE -r 44100 TONE.44k.wav && mpcenc --silent TONE.44k.wav OUT',
        '.avi': ffmpeg + '-c:a pcm_s16le OUT',
        '.ac3': ffmpeg + '-ar 32000 -c:a ac3 -b:a 64k OUT',
        '.mpg': ffmpeg + '-ar 32000 -c:a mp2 -b:a 64k -f mpeg OUT',
        '.mp2': ffmpeg + '-ar 32000 -c:a mp2 -b:a 64k OUT',
    }
    folder = os.path.join(out, 'OpenPathFuzz')
    for extension, command in tools.items():
        data = make(folder, 'made' + extension, command.replace('TONE', tone).replace('OUT', '{out}'))
        os.remove(os.path.join(folder, 'made' + extension))
        with open(os.path.join(folder, extension[1:]), 'wb') as f:
            f.write(bytes([EXTENSIONS.index(extension)]) + data)


if __name__ == '__main__':
    main(sys.argv[1])
