uses
	Nowhere;
begin
end.
