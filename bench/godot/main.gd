# The peer scene in Godot 3: N sprites sharing one texture, each with one Tween that loops
# forever through six steps of 0.5 s (move by (+40, 0), scale to 1.5, rotate by 90 degrees,
# and the three undone), on the same grid as our engine's scene. Run headless with a fixed
# 1/60 s step; prints the mean wall-clock cost of a frame in microseconds over 600 frames
# after 60 of warm-up, then quits. N is the first user argument (after "--").
extends Node2D

const WIDTH = 1024
const HEIGHT = 680
const WARM_UP = 60
const MEASURED = 600
const STEP = 0.5

var frame = 0
var start_usec = 0


func ball_texture():
	var size = 32
	var img = Image.new()
	img.create(size, size, false, Image.FORMAT_RGBA8)
	var c = (size - 1) / 2.0
	img.lock()
	for y in range(size):
		for x in range(size):
			var d2 = (x - c) * (x - c) + (y - c) * (y - c)
			if d2 <= c * c:
				var a = 0.5 if d2 > (c - 2) * (c - 2) else 1.0
				img.set_pixel(x, y, Color(230 / 255.0, 120 / 255.0, 40 / 255.0, a))
			else:
				img.set_pixel(x, y, Color(0, 0, 0, 0))
	img.unlock()
	var tex = ImageTexture.new()
	tex.create_from_image(img, 0)
	return tex


func grid_place(i, n):
	var columns = 1
	while columns * columns * HEIGHT < n * WIDTH:
		columns += 1
	var rows = (n + columns - 1) / columns
	var dx = float(WIDTH - 80) / columns
	var dy = float(HEIGHT) / rows
	return Vector2(20 + dx * (i % columns + 0.5), dy * (i / columns + 0.5))


func add_loop(tween, sprite, property, from, to, delay):
	tween.interpolate_property(sprite, property, from, to, STEP, Tween.TRANS_LINEAR, Tween.EASE_IN_OUT, delay)


func _ready():
	var n = 1000
	var args = OS.get_cmdline_args()
	if args.size() > 0:
		n = int(args[args.size() - 1])
	var tex = ball_texture()
	for i in range(n):
		var sprite = Sprite.new()
		sprite.texture = tex
		var p = grid_place(i, n)
		sprite.position = p
		add_child(sprite)
		var tween = Tween.new()
		sprite.add_child(tween)
		var moved = p + Vector2(40, 0)
		add_loop(tween, sprite, "position", p, moved, 0.0)
		add_loop(tween, sprite, "scale", Vector2(1, 1), Vector2(1.5, 1.5), STEP)
		add_loop(tween, sprite, "rotation_degrees", 0.0, 90.0, 2 * STEP)
		add_loop(tween, sprite, "position", moved, p, 3 * STEP)
		add_loop(tween, sprite, "scale", Vector2(1.5, 1.5), Vector2(1, 1), 4 * STEP)
		add_loop(tween, sprite, "rotation_degrees", 90.0, 0.0, 5 * STEP)
		tween.repeat = true
		tween.start()


func _process(_delta):
	frame += 1
	if frame == WARM_UP:
		start_usec = OS.get_ticks_usec()
	elif frame == WARM_UP + MEASURED:
		print("%.2f" % (float(OS.get_ticks_usec() - start_usec) / MEASURED))
		get_tree().quit()
